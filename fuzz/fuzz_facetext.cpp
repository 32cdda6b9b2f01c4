// Fuzzes the face text of a card slot: decoding, daubing by click and the automatic marks, and
// the check that the replies make of a face text before they load it.
// Input: byte 0 the number of faces, byte 1 the slot's switches, bytes 2.. the face text; the
// text's own characters, read as ball numbers, are called.
#include "cards/cardstate.h"
#include "core/exceptions.h"

#include <cstddef>
#include <cstdint>

namespace {
void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool IsCellText(const String& s)
{
    if (s.empty() || s == kFreeCell)
        return true;
    int v = 0;
    if (!TryStrToInt(s, v))
        return false;
    return v >= -50 && v <= 205;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CardState card;
    card.cardCount = int(data[0] % 7) - 1;   // -1 .. 5
    card.bought = data[1] & 1;
    card.autoDaub = data[1] & 2;
    String text(reinterpret_cast<const char*>(data + 2), size - 2);
    LoadFaceText(card, text, "serial");

    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        int letter, index;
        BallPlace(int(static_cast<unsigned char>(text[i])) - 50, letter, index);
        if (letter >= 0 && letter <= 4 && index >= 1 && index <= 15)
            card.calledNumbers[letter][index] = 1;
    }
    // A face text that the replies take (every number a ball) never ends a mark in an error.
    const bool taken = FaceTextInRange(text, card.cardCount);
    try {
        RefreshCardMarks(card);
    } catch (const ERangeError&) {
        Check(!taken);
    }
    for (int face = 1; face <= 4; ++face)
        for (int c = 0; c <= 4; ++c)
            for (int r = 0; r <= 4; ++r) {
                try {
                    MarkCardCell(card, face, c, r);
                } catch (const ERangeError&) {
                    Check(!taken);
                }
                Check(IsCellText(card.cellText[face](c, r)));
                Check(card.cellMark[face](c, r) == 0 || card.cellMark[face](c, r) == 1);
            }
    for (int face = 1; face <= 4; ++face)
        Check(card.cellText[face](2, 2) == kFreeCell);
    return 0;
}
