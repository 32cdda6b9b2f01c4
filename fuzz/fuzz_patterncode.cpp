// Fuzzes the pattern code: decoding into the mask table, then a claim of every class against it.
// Input: the pattern code; its bytes also set the marks of the faces claimed.
#include "cards/cardstate.h"
#include "cards/patterns.h"
#include "cards/wincheck.h"
#include "core/exceptions.h"
#include "game/mainstate.h"

#include <cstddef>
#include <cstdint>

namespace {
void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MainWindowState s;
    String code(reinterpret_cast<const char*>(data), size);
    bool complete = true;
    try {
        DecodePatternCode(s, code);
    } catch (const ERangeError&) {
        complete = false;
    }
    Check(complete == (size >= 9));   // every class needs characters 1, 2, 8 and 9
    Check(s.PatternCount >= 0 && s.PatternCount <= 24);
    for (const PatternMask& m : s.PatternMasks)
        for (int c = 0; c <= 4; ++c)
            for (int r = 0; r <= 4; ++r)
                Check(m(c, r) == 0 || m(c, r) == 1);

    CardState card;
    card.bought = true;
    card.cardCount = 4;
    for (int face = 1; face <= 4; ++face)
        for (int k = 0; k < 25; ++k) {
            size_t i = size_t(face * 25 + k);
            card.cellMark[face](k / 5, k % 5) = i < size ? data[i] & 1 : 1;
        }
    for (char cls : {'A', 'B', 'C', 'D', 'E', 'F', s.PatternClass}) {
        int wins = CheckFaceWins(card, s, 0, cls);
        Check(wins >= 0 && wins <= 4);
    }
    return 0;
}
