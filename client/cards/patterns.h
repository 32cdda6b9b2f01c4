#pragma once
// The host's pattern code and the table of winning masks built from it, on the main window's
// pattern fields. No widget here: the main window's SetPattern runs DecodePatternCode and then
// shows the grid picture it names.
//
// A pattern code has nine characters (more are ignored):
//   1    class letter "A".."F"; any other character is stored, builds nothing and never wins
//   2    "1" = the per-call jackpot table applies
//   3-7  value characters, each its character code minus 48 ("0" 0, "@" 16, "/" -1)
//   8-9  id of the pattern's picture "pat<id>.gif" and sound "pat<id>.wav"
// A code too short for the characters its class needs stops with ERangeError at the first one
// missing; what was written before stays.
#include "core/sysutils.h"

#include <array>

struct MainWindowState;

// The value of a value character: its code (0..255) minus 48.
int PatternValue(char c);

// 1 when position 0..4 has its bit (16, 8, 4, 2, 1: columns B..O) set in value, else 0; 0 for
// any other position.
int PatternBit(int position, int value);

// Every cell of masks 1 to 50 := 0.
void ClearPatterns(MainWindowState& s);

// Masks 1 to 4 from five row values (rows 0..4): the pattern, its quarter turn clockwise, its half
// turn and its quarter turn counter-clockwise; every other mask 0.
void BuildPatternVariants(MainWindowState& s, const std::array<int, 5>& rows);

// Every placement of a block, down the card first and then across: size 4 (2 x 2, 16 masks),
// 6 (2 wide x 3 tall, 12 masks, then 3 wide x 2 tall, 12 masks), 9 (3 x 3, 9 masks) or 16 (4 x 4,
// 4 masks); any other size leaves all masks 0. PatternCount is left to the caller.
void BuildPackPatterns(MainWindowState& s, int size);

// Decodes a pattern code into the pattern fields: class, jackpot flag, values, masks and their
// count, picture and sound names. Fields a class does not write keep their contents.
void DecodePatternCode(MainWindowState& s, const String& code);
