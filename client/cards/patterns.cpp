/*
 * Turns the host's pattern code into the pattern fields and the 5 x 5 win masks that the claim
 * check reads. DecodePatternCode reads the code through CodeChar, then builds masks as four turns
 * of one shape (BuildPatternVariants) or as every placement of a block (BuildPackPatterns via
 * FillBlocks). Both builders clear every mask first.
 */
#include "patterns.h"

#include "game/mainstate.h"

namespace {
// Character i (1-based) of the code; a code that ends before it stops the decoding.
char CodeChar(const String& code, int i)
{
    if (i < 1 || size_t(i) > code.size())
        throw ERangeError();
    return code[size_t(i) - 1];
}

void FillBlocks(MainWindowState& s, int first, int width, int height)
{
    // Each placement takes the next mask from first on, (6 - width) x (6 - height) of them: 2 wide
    // x 3 tall gives 4 x 3 = 12, masks first to first + 11.
    int k = first;
    for (int c = 0; c + width <= 5; ++c)
        for (int r = 0; r + height <= 5; ++r) {
            PatternMask& m = s.PatternMasks[k++];
            for (int x = c; x < c + width; ++x)
                for (int y = r; y < r + height; ++y)
                    m(x, y) = 1;
        }
}
}

// Read through unsigned char, so a byte above 127 gives 80..207 rather than a negative value; '9'
// gives 9.
int PatternValue(char c) { return int(static_cast<unsigned char>(c)) - 48; }

int PatternBit(int position, int value)
{
    if (position < 0 || position > 4)
        return 0;
    // Position 0 tests 16 and position 4 tests 1, so value 20 (10100) sets positions 0 and 2.
    return (value & (16 >> position)) ? 1 : 0;
}

void ClearPatterns(MainWindowState& s)
{
    for (PatternMask& m : s.PatternMasks)
        m.Fill(0);
}

void BuildPatternVariants(MainWindowState& s, const std::array<int, 5>& rows)
{
    ClearPatterns(s);
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r <= 4; ++r) {
            int b = PatternBit(c, rows[size_t(r)]);
            s.PatternMasks[1](c, r) = b;
            // Row value 16 in row 0 sets cell (0, 0) of mask 1, (4, 0) of mask 2, (4, 4) of mask 3
            // and (0, 4) of mask 4.
            s.PatternMasks[2](4 - r, c) = b;
            s.PatternMasks[3](4 - c, 4 - r) = b;
            s.PatternMasks[4](r, 4 - c) = b;
        }
}

void BuildPackPatterns(MainWindowState& s, int size)
{
    ClearPatterns(s);
    switch (size) {
    case 4: FillBlocks(s, 1, 2, 2); break;
    case 6:
        FillBlocks(s, 1, 2, 3);
        FillBlocks(s, 13, 3, 2);
        break;
    case 9: FillBlocks(s, 1, 3, 3); break;
    case 16: FillBlocks(s, 1, 4, 4); break;
    default: break;
    }
}

void DecodePatternCode(MainWindowState& s, const String& code)
{
    s.PatternClass = CodeChar(code, 1);
    s.UseJackpotTable = CodeChar(code, 2) == '1';
    switch (s.PatternClass) {
    case 'A':
        s.PatternDigits[1] = PatternValue(CodeChar(code, 3));
        break;
    case 'B':
    case 'C': {
        for (int i = 1; i <= 5; ++i)
            s.PatternDigits[i] = PatternValue(CodeChar(code, 2 + i));
        s.PatternCount = s.PatternClass == 'B' ? 1 : 4;
        BuildPatternVariants(s, {s.PatternDigits[1], s.PatternDigits[2], s.PatternDigits[3],
                                    s.PatternDigits[4], s.PatternDigits[5]});
        break;
    }
    case 'D': {
        int size = PatternValue(CodeChar(code, 3));
        s.PatternDigits[1] = size;
        // Each count is the number of placements BuildPackPatterns makes: '6' gives 12 tall blocks
        // plus 12 wide ones, 24 masks.
        int count = size == 4 ? 16 : size == 6 ? 24 : size == 9 ? 9 : size == 16 ? 4 : 0;
        if (count > 0) {
            s.PatternCount = count;
            BuildPackPatterns(s, size);
        }
        break;
    }
    case 'F':
        s.PatternDigits[1] = PatternValue(CodeChar(code, 3));
        ClearPatterns(s);
        s.PatternCount = 1;
        s.PatternMasks[1].Fill(1);
        s.PatternMasks[1](2, 2) = 0;
        break;
    default:
        break;
    }
    // Characters 8 and 9 are read for every class, known or not, so a code of fewer than nine
    // characters always throws here, after the class fields are written.
    String id = String(1, CodeChar(code, 8)) + CodeChar(code, 9);
    s.PatternGridPicture = "pat" + id + ".gif";
    s.PatternSound = "pat" + id + ".wav";
}
