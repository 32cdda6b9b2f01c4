#include "callsequence.h"

void ClearCallSequence(CallBuffer& buffer) { buffer.Fill('0'); }

int StoreCallSequence(CallBuffer& buffer, const String& calls)
{
    const int n = static_cast<int>(std::min<size_t>(calls.size(), kMaxCalls));
    for (int i = 0; i < n; ++i)
        buffer[i] = calls[static_cast<size_t>(i)];
    buffer[n] = '\0';
    return n;
}

String BallLetter(int number)
{
    if (number < 1 || number > 75)
        return String();
    return String(1, "BINGO"[(number - 1) / 15]);
}

String BallText(int number)
{
    if (number < 1 || number > 75)
        return ".";
    return BallLetter(number) + IntToStr(number);
}

RevealStep NextRevealStep(const CallBuffer& buffer, int callCount, int callIndex, int bingoIndex, int endIndex)
{
    // Only the second position is tested, when the second call is due: it still holds the "0"
    // of the reset when the host sent no calls, or sent "0" as its second call. A game of one
    // call has its terminator there and is played.
    if (callIndex == 1 && buffer[1] == '0')
        return rsMissingCalls;
    // The end comes before the bingo: with both indexes equal the game ends without one.
    if (callIndex == endIndex)
        return rsGameOver;
    if (callIndex == bingoIndex)
        return rsBingo;
    // Only then the guards against a sequence that breaks the host's rules: a negative end, or
    // calls that have run out before the end index, end the game where they end, so no game
    // outlasts its sequence. A bingo at the last call sent has been announced above.
    if (endIndex < 0 || callIndex >= kMaxCalls || (callIndex >= 1 && callIndex >= callCount))
        return rsGameOver;
    return rsNextCall;
}
