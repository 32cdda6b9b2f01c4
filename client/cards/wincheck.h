#pragma once
// The local check of a bingo claim: which faces of a bought card slot show the game's pattern.
// No widget here; the card control repaints after it.
#include "cards/cardstate.h"

struct MainWindowState;

// Checks faces cardOffset + 1 .. cardOffset + cardCount of a bought slot against the pattern
// class and the pattern fields, paints the cells of each win clRed and returns the number of
// winning faces. The centre marks of all four faces are set first. An unbought slot returns 0
// and nothing is read or written.
//   "A" lines: PatternDigits[1] complete rows, columns or diagonals (rows first, then columns,
//       then the two diagonals); only the lines counted are painted; 0 or less counts as 1
//   "B" mask 1, its centre cleared in the table; "C" any of masks 1..PatternCount, the centre
//       of each mask tested cleared; "D" like "C" with the centres kept
//   "F" all 24 cells around the centre; every other class never wins
// A face outside 1..4, or a mask beyond 50, stops the check with ERangeError; faces painted
// before stay painted.
int CheckFaceWins(CardState& card, MainWindowState& patterns, int cardOffset, char patternClass);
