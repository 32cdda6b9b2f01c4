#pragma once
// The call sequence of a game without any widget: storing the host's calls in the 81-character
// buffer, reading a call, naming a ball, and deciding what the next reveal step does.
#include "core/checked.h"
#include "core/sysutils.h"

using CallBuffer = CheckedArray<char, 0, 80>;

// Calls that fit the buffer: the last position holds the terminator.
constexpr int kMaxCalls = 80;

// Fills the buffer with "0", as before every game.
void ClearCallSequence(CallBuffer& buffer);
// Copies the host's calls from position 0 on and writes the terminator behind the last one. A
// longer text is cut to kMaxCalls calls, so the terminator always lies inside the buffer.
// Returns the number of calls stored.
int StoreCallSequence(CallBuffer& buffer, const String& calls);

// The ball of a call code (code - 50); outside 1..75 it is no ball.
inline int BallOfCode(char code) { return static_cast<unsigned char>(code) - 50; }
// "B" 1-15, "I" 16-30, "N" 31-45, "G" 46-60, "O" 61-75; empty outside 1..75.
String BallLetter(int number);
// Letter and number ("B7", "O75"), "." outside 1..75.
String BallText(int number);

// What a reveal step does, given the state before it.
enum RevealStep {
    rsMissingCalls,   // the second call is due and its position still holds "0": the game is terminated
    rsGameOver,       // the end index is reached, or the calls have run out
    rsBingo,          // the bingo index is reached
    rsNextCall,       // the call at position callIndex is revealed
};
// callCount: the calls the game-start line stored. The tests come in this order: missing calls,
// the end index, the bingo index; after them an end index beyond the calls, or a negative one,
// ends the game where the calls end, so no game can outlast its sequence.
RevealStep NextRevealStep(const CallBuffer& buffer, int callCount, int callIndex, int bingoIndex, int endIndex);
