/*
 * Decides, face by face, whether a bought card slot shows the current pattern, and paints the
 * winning cells. CheckFaceWins marks every centre, then hands each face to the test its class
 * letter picks: twelve lines, the code's masks, or all outer cells. Each test paints only after it
 * has found a win, so a losing face keeps its colours.
 */
#include "wincheck.h"

#include "game/mainstate.h"

#include <array>

namespace {
struct Line {
    // Cell k (0..4) is (column0 + k * dColumn, row0 + k * dRow); {0, 4, 1, -1} runs (0, 4), (1,
    // 3), (2, 2), (3, 1), (4, 0).
    int column0, row0, dColumn, dRow;   // first cell and step
};

// Rows 0..4, columns 0..4, the diagonal from the top left, the one from the bottom left.
constexpr std::array<Line, 12> kLines = {{
    {0, 0, 1, 0}, {0, 1, 1, 0}, {0, 2, 1, 0}, {0, 3, 1, 0}, {0, 4, 1, 0},
    {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1},
    {0, 0, 1, 1}, {0, 4, 1, -1},
}};

bool LinesWin(CardState& card, int face, int need)
{
    const Grid5<int>& marks = card.cellMark[face];
    std::array<bool, 12> flagged{};
    int found = 0;
    bool searching = true;
    for (size_t i = 0; i < kLines.size() && searching; ++i) {
        const Line& l = kLines[i];
        int sum = 0;
        for (int k = 0; k < 5; ++k)
            sum += marks(l.column0 + k * l.dColumn, l.row0 + k * l.dRow);
        // A line counts when its marks total 5 or more. With need 2 and rows 0 and 3 and column 2
        // complete, the scan stops after row 3, and column 2 is never painted.
        if (sum > 4) {
            ++found;
            flagged[i] = true;
            if (need <= found)
                searching = false;
        }
    }
    if (searching)
        return false;
    for (size_t i = 0; i < kLines.size(); ++i)
        if (flagged[i]) {
            const Line& l = kLines[i];
            for (int k = 0; k < 5; ++k)
                card.cellColor[face](l.column0 + k * l.dColumn, l.row0 + k * l.dRow) = clRed;
        }
    return true;
}

// A mask wins when every cell it needs is marked; its cells are then painted.
bool MaskWins(CardState& card, int face, const PatternMask& mask)
{
    const Grid5<int>& marks = card.cellMark[face];
    int total = 0, covered = 0;
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r <= 4; ++r) {
            total += mask(c, r);
            if ((mask(c, r) & marks(c, r)) > 0)
                ++covered;
        }
    // Wins once covered reaches total; an all-zero mask has total 0, so it wins with no cell
    // painted.
    if (covered <= total - 1)
        return false;
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r <= 4; ++r)
            if (mask(c, r) > 0)
                card.cellColor[face](c, r) = clRed;
    return true;
}

bool AnyMaskWins(CardState& card, int face, MainWindowState& s, bool clearCentres)
{
    for (int j = 1; j <= s.PatternCount; ++j) {
        PatternMask& mask = s.PatternMasks[j];
        // The cleared centre stays cleared in the shared table. With every centre mark already 1,
        // this changes no result and only leaves the centre unpainted. The first winning mask ends
        // the loop, so only that mask is painted.
        if (clearCentres)
            mask(2, 2) = 0;
        if (MaskWins(card, face, mask))
            return true;
    }
    return false;
}

bool CoverallWins(CardState& card, int face)
{
    const Grid5<int>& marks = card.cellMark[face];
    int sum = 0;
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r <= 4; ++r)
            if (c != 2 || r != 2)
                sum += marks(c, r);
    // A total of 24 or more over the 24 outer cells wins, and then the whole face, centre
    // included, is painted.
    if (sum <= 23)
        return false;
    card.cellColor[face].Fill(clRed);
    return true;
}
}

int CheckFaceWins(CardState& card, MainWindowState& s, int cardOffset, char patternClass)
{
    int result = 0;
    if (!card.bought)
        return 0;
    for (int face = 1; face <= 4; ++face)
        card.cellMark[face](2, 2) = 1;
    for (int k = 1; k <= card.cardCount; ++k) {
        // Faces run from cardOffset + 1, so cardCount 2 with offset 2 checks faces 3 and 4.
        int face = CheckedAdd(k, cardOffset);
        RangeCheck(face, 1, 4);
        bool won = false;
        switch (patternClass) {
        case 'A': won = LinesWin(card, face, s.PatternDigits[1]); break;
        case 'B':
            s.PatternMasks[1](2, 2) = 0;
            won = MaskWins(card, face, s.PatternMasks[1]);
            break;
        case 'C': won = AnyMaskWins(card, face, s, true); break;
        case 'D': won = AnyMaskWins(card, face, s, false); break;
        case 'F': won = CoverallWins(card, face); break;
        default: break;
        }
        if (won)
            ++result;
    }
    return result;
}
