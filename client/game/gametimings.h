#pragma once
// The timings and counts of the game cycle, without any widget: the marks of the countdown to a
// game's start, the reveal's periods, and the waits after a bingo and after a game.
#include <cstdint>

// The card slots of the main window, 1 to this.
constexpr int kCardSlots = 10;

// Marks of the countdown, in seconds left to the start.
constexpr int kLastCallAt = 44;             // "last call" is announced
constexpr int kCardCountClosesBelow = 35;   // the card-count buttons close
constexpr int kNoMoreSalesAt = 30;          // "no more sales" is announced
constexpr int kBuyClosesBelow = 25;         // Buy closes: the sales are over
constexpr int kStartDecidedBelow = 5;       // a bought card waits for the start; without one the player is logged off

// Ticks from one reveal step to the next, with the sound on and with it off.
constexpr int kRevealPeriodSoundOn = 9;
constexpr int kRevealPeriodSoundOff = 10;

// Ticks from the bingo to the step that ends the game, and from the game's end to the next
// check of the watchdog (counted once the post-game wait is over).
constexpr int kTicksAfterBingo = 30;
constexpr int kTicksAfterGame = 15;

// The wait after a game before the automatic login, on the program's clock.
constexpr int64_t kPostGameWaitMs = 30 * 1000;
