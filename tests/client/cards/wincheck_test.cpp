// The local check of a bingo claim, class by class, on the cell marks of a bought slot.
#include "cards/patterns.h"
#include "cards/wincheck.h"
#include "masks.h"

#include "cardslots.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::string RedRows(const CardState& card, int face)
{
    return RowsOf(card.cellColor[face], [](TColor c) { return c == clRed; });
}

// A bought slot whose face holds the given marks (the centre as written: the check forces it).
CardState BoughtCard(int faces, const Rows& marks, int face = 1)
{
    CardState card;
    card.bought = true;
    card.cardCount = faces;
    card.cellMark[face] = GridFromRows<int>(marks, 1, 0);
    return card;
}

// ---- class "A": lines

struct LineCase {
    const char* name;
    int need;
    Rows marks;
    bool wins;
    Rows red;
};

class LineWins : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineWins, CountLinesInTestOrderAndPaintOnlyThoseCounted)
{
    const LineCase& c = GetParam();
    TestMainState s;
    s.PatternDigits[1] = c.need;
    CardState card = BoughtCard(1, c.marks);
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'A'), c.wins ? 1 : 0);
    EXPECT_EQ(RedRows(card, 1), Joined(c.red));
}

INSTANTIATE_TEST_SUITE_P(Lines, LineWins, ::testing::Values(
    LineCase{"row", 1, {".....", ".....", ".....", "XXXXX", "....."}, true,
             {".....", ".....", ".....", "XXXXX", "....."}},
    LineCase{"column", 1, {"....X", "....X", "....X", "....X", "....X"}, true,
             {"....X", "....X", "....X", "....X", "....X"}},
    // The centre counts: four outer cells complete the middle row.
    LineCase{"middle_row_through_centre", 1, {".....", ".....", "XX.XX", ".....", "....."}, true,
             {".....", ".....", "XXXXX", ".....", "....."}},
    LineCase{"diagonal_from_top_left", 1, {"X....", ".X...", ".....", "...X.", "....X"}, true,
             {"X....", ".X...", "..X..", "...X.", "....X"}},
    LineCase{"diagonal_from_bottom_left", 1, {"....X", "...X.", ".....", ".X...", "X...."}, true,
             {"....X", "...X.", "..X..", ".X...", "X...."}},
    // Rows are tested before columns: rows 0 and 4 win, column 0 is not painted.
    LineCase{"rows_before_columns", 2, {"XXXXX", "X....", "X....", "X....", "XXXXX"}, true,
             {"XXXXX", ".....", ".....", ".....", "XXXXX"}},
    LineCase{"three_needed_two_found", 3, {"XXXXX", ".....", ".....", ".....", "XXXXX"}, false, kEmpty},
    LineCase{"one_short", 1, {"XXXX.", "....X", "....X", "....X", "....."}, false, kEmpty},
    // Zero or less acts as one: exactly one line is painted.
    LineCase{"zero_needed", 0, {".....", "XXXXX", ".....", "XXXXX", "....."}, true,
             {".....", "XXXXX", ".....", ".....", "....."}},
    LineCase{"negative_needed_nothing_complete", -3, {"X....", ".....", ".....", ".....", "....."}, false, kEmpty},
    // Rows 0..2, column 0 and the diagonal: four needed stops before the diagonal.
    LineCase{"four_of_five", 4, {"XXXXX", "XXXXX", "XXXXX", "X..X.", "X...X"}, true,
             {"XXXXX", "XXXXX", "XXXXX", "X....", "X...."}},
    LineCase{"five_of_five", 5, {"XXXXX", "XXXXX", "XXXXX", "X..X.", "X...X"}, true,
             {"XXXXX", "XXXXX", "XXXXX", "X..X.", "X...X"}},
    LineCase{"twelve_lines", 12, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, true,
             {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}},
    LineCase{"more_than_twelve_never", 13, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, false, kEmpty}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- classes "B", "C", "D", "F": masks

struct MaskCase {
    const char* name;
    const char* code;
    Rows marks;
    bool wins;
    Rows red;
};

class MaskWins : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskWins, WinWhenEveryNeededCellIsMarked)
{
    const MaskCase& c = GetParam();
    TestMainState s;
    DecodePatternCode(s, c.code);
    CardState card = BoughtCard(1, c.marks);
    EXPECT_EQ(CheckFaceWins(card, s, 0, s.PatternClass), c.wins ? 1 : 0);
    EXPECT_EQ(RedRows(card, 1), Joined(c.red));
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskWins, ::testing::Values(
    // "B": the cross needs its centre, which is cleared from the mask and never painted.
    MaskCase{"B_cross", "B044O4412", {"..X..", "..X..", "XX.XX", "..X..", "..X.."}, true,
             {"..X..", "..X..", "XX.XX", "..X..", "..X.."}},
    MaskCase{"B_one_missing", "B044O4412", {"..X..", ".....", "XX.XX", "..X..", "..X.."}, false, kEmpty},
    // "B" tests mask 1 only: the turned pattern does not win.
    MaskCase{"B_turn_not_tested", "B0OOOOO12", {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXX."}, false, kEmpty},
    MaskCase{"B_turned_L_no_win", "B0@@@@O12", {"XXXXX", "X....", "X....", "X....", "X...."}, false, kEmpty},
    MaskCase{"B_empty_mask_wins_paints_nothing", "B00000012", kEmpty, true, kEmpty},
    // "C": any quarter turn; the winning turn is painted.
    MaskCase{"C_turned_L", "C0@@@@O12", {"XXXXX", "....X", "....X", "....X", "....X"}, true,
             {"XXXXX", "....X", "....X", "....X", "....X"}},
    MaskCase{"C_no_turn_complete", "C0@@@@O12", {"XXXX.", "....X", "....X", "....X", "....X"}, false, kEmpty},
    MaskCase{"C_centre_not_painted", "C0O4O0012", {"XXXXX", "..X..", "XX.XX", ".....", "....."}, true,
             {"XXXXX", "..X..", "XX.XX", ".....", "....."}},
    // "D": a block over the centre is painted at the centre too.
    MaskCase{"D_block_over_centre", "D090000ab", {".....", ".XXX.", ".X.X.", ".XXX.", "....."}, true,
             {".....", ".XXX.", ".XXX.", ".XXX.", "....."}},
    MaskCase{"D_2x2", "D040000ab", {".....", ".....", ".....", "...XX", "...XX"}, true,
             {".....", ".....", ".....", "...XX", "...XX"}},
    MaskCase{"D_6_tall", "D060000ab", {".....", "....X", "...XX", "...X.", "....."}, false, kEmpty},
    MaskCase{"D_6_wide", "D060000ab", {".....", ".....", ".....", "..XXX", "..XXX"}, true,
             {".....", ".....", ".....", "..XXX", "..XXX"}},
    MaskCase{"D_16", "D0@0000ab", {"XXXX.", "XXXX.", "XX.X.", "XXXX.", "....."}, true,
             {"XXXX.", "XXXX.", "XXXX.", "XXXX.", "....."}},
    // "F": all 24 around the centre; every cell painted, the centre too.
    MaskCase{"F_coverall", "F0000000z", {"XXXXX", "XXXXX", "XX.XX", "XXXXX", "XXXXX"}, true,
             {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}},
    MaskCase{"F_23_of_24", "F0000000z", {"XXXXX", "XXXXX", "XX.XX", "XXXXX", "XXXX."}, false, kEmpty},
    // "E" and any class outside "A".."F" never win.
    MaskCase{"E_never", "E0000000z", {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, false, kEmpty},
    MaskCase{"lower_case_never", "f0000000z", {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, false, kEmpty},
    MaskCase{"high_byte_never", "\xC2" "0000000z", {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, false, kEmpty}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckWins, ClassBClearsTheCentreOfMaskOneInTheTable)
{
    TestMainState s;
    DecodePatternCode(s, "B044O4412");
    ASSERT_EQ(s.PatternMasks[1](2, 2), 1);
    CardState card = BoughtCard(1, kEmpty);
    CheckFaceWins(card, s, 0, 'B');
    EXPECT_EQ(s.PatternMasks[1](2, 2), 0);
    EXPECT_EQ(s.PatternMasks[2](2, 2), 1);
}

TEST(CheckWins, ClassCClearsOnlyTheCentresOfTheMasksTested)
{
    // Masks 1 and 2 both complete: the face counts once, mask 1 is painted, 3 and 4 untested.
    TestMainState s;
    DecodePatternCode(s, "C0O4O0012");   // rows 0 and 2 full, N cell in row 1
    CardState card = BoughtCard(1, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"});
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'C'), 1);
    EXPECT_EQ(RedRows(card, 1), Joined({"XXXXX", "..X..", "XX.XX", ".....", "....."}));
    EXPECT_EQ(s.PatternMasks[1](2, 2), 0);
    EXPECT_EQ(s.PatternMasks[3](2, 2), 1);
    EXPECT_EQ(s.PatternMasks[4](2, 2), 1);

    // No mask complete: all four are tested and all four lose their centre.
    CardState empty = BoughtCard(1, kEmpty);
    EXPECT_EQ(CheckFaceWins(empty, s, 0, 'C'), 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s.PatternMasks[k](2, 2), 0) << k;
}

TEST(CheckWins, ClassDKeepsTheCentresOfTheMasks)
{
    TestMainState s;
    DecodePatternCode(s, "D090000ab");
    CardState card = BoughtCard(1, kEmpty);
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'D'), 0);
    EXPECT_EQ(s.PatternMasks[5](2, 2), 1);
}

TEST(CheckWins, MasksWithoutNeededCellsWinAtOnce)
{
    // "C" with only the centre set: after the centre is cleared mask 1 needs nothing.
    TestMainState s;
    DecodePatternCode(s, "C00040012");
    CardState card = BoughtCard(1, kEmpty);
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'C'), 1);
    EXPECT_EQ(RedRows(card, 1), Joined(kEmpty));
}

TEST(CheckWins, UnboughtSlotNeverWinsAndNothingIsTouched)
{
    TestMainState s;
    DecodePatternCode(s, "B044O4412");
    PatternMask before = s.PatternMasks[1];
    for (char cls : {'A', 'B', 'C', 'D', 'F'}) {
        CardState card = BoughtCard(4, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"});
        card.bought = false;
        s.PatternDigits[1] = 1;
        EXPECT_EQ(CheckFaceWins(card, s, 0, cls), 0) << cls;
        EXPECT_EQ(card.cellMark[2](2, 2), 0);
        EXPECT_EQ(RedRows(card, 1), Joined(kEmpty));
    }
    EXPECT_TRUE(s.PatternMasks[1] == before);
}

TEST(CheckWins, CentreMarksOfAllFourFacesAreSetEvenWithNoFaceTested)
{
    TestMainState s;
    CardState card = BoughtCard(0, kEmpty);
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'A'), 0);
    for (int face = 1; face <= 4; ++face)
        EXPECT_EQ(card.cellMark[face](2, 2), 1);
    CardState other = BoughtCard(2, kEmpty);
    EXPECT_EQ(CheckFaceWins(other, s, 0, ' '), 0);
    EXPECT_EQ(other.cellMark[4](2, 2), 1);
}

TEST(CheckWins, CountsEveryWinningFaceAndHonoursTheOffset)
{
    TestMainState s;
    s.PatternDigits[1] = 1;
    CardState card;
    card.bought = true;
    card.cardCount = 4;
    const Rows row0 = {"XXXXX", ".....", ".....", ".....", "....."};
    card.cellMark[1] = Mask(row0);
    card.cellMark[3] = Mask(row0);
    card.cellMark[4] = Mask(row0);
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'A'), 3);
    EXPECT_EQ(RedRows(card, 2), Joined(kEmpty));
    EXPECT_EQ(RedRows(card, 4), Joined(row0));

    CardState offset;
    offset.bought = true;
    offset.cardCount = 1;
    offset.cellMark[1] = Mask(row0);
    offset.cellMark[2] = Mask(row0);
    EXPECT_EQ(CheckFaceWins(offset, s, 1, 'A'), 1);
    EXPECT_EQ(RedRows(offset, 1), Joined(kEmpty));
    EXPECT_EQ(RedRows(offset, 2), Joined(row0));
}

TEST(CheckWins, RedCellsOfAnEarlierClaimStay)
{
    TestMainState s;
    s.PatternDigits[1] = 1;
    CardState card = BoughtCard(1, {"XXXXX", ".....", ".....", ".....", "....."});
    CheckFaceWins(card, s, 0, 'A');
    card.cellMark[1] = Mask({".....", ".....", ".....", ".....", "XXXXX"});
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'A'), 1);
    EXPECT_EQ(RedRows(card, 1), Joined({"XXXXX", ".....", ".....", ".....", "XXXXX"}));
}

TEST(CheckWins, FaceBeyondFourStopsWithTheRangeErrorKeepingEarlierPaint)
{
    TestMainState s;
    s.PatternDigits[1] = 1;
    CardState card = BoughtCard(4, {"XXXXX", ".....", ".....", ".....", "....."}, 3);
    card.cellMark[4] = card.cellMark[3];
    EXPECT_THROW(CheckFaceWins(card, s, 1, 'A'), ERangeError);   // faces 2, 3, 4, then 5
    EXPECT_EQ(RedRows(card, 3), Joined({"XXXXX", ".....", ".....", ".....", "....."}));
    EXPECT_THROW(CheckFaceWins(card, s, -1, 'A'), ERangeError);  // face 0 first
}

TEST(CheckWins, MaskCountBeyondFiftyStopsWithTheRangeError)
{
    TestMainState s;
    s.PatternCount = 51;
    CardState card = BoughtCard(1, kEmpty);
    ClearPatterns(s);
    for (int k = 1; k <= 50; ++k)
        s.PatternMasks[k](0, 0) = 1;   // none of them complete
    EXPECT_THROW(CheckFaceWins(card, s, 0, 'C'), ERangeError);
    EXPECT_THROW(CheckFaceWins(card, s, 0, 'D'), ERangeError);
    s.PatternCount = 50;
    EXPECT_EQ(CheckFaceWins(card, s, 0, 'D'), 0);
}

// ---- through the card control: the claim repaints and refreshes the daubs

TEST(BingoCardCheckWins, PaintsTheWinRedAndRefreshesTheMarks)
{
    TestCardSlots deck;
    BingoCard& card = deck.Card(1);
    card.cardCount = 1;
    card.LoadCards(SequentialFaces(1), "S-1");
    card.bought = true;
    card.autoDaub = true;
    DecodePatternCode(deck.State, "A01000012");
    deck.State.PatternClass = 'A';
    // Column B (1..5) called, plus 7 elsewhere.
    for (int n : {1, 2, 3, 4, 5, 7})
        card.SetNumberCalled((n - 1) / 15, n - 15 * ((n - 1) / 15), 1);
    EXPECT_EQ(card.CheckWins(0, deck.State.PatternClass), 1);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(card.cellColor[1](0, r), clRed) << r;
    EXPECT_EQ(card.cellColor[1](1, 1), clAqua);   // 7 is in column I, row 1
    EXPECT_EQ(card.cellColor[1](2, 2), clAqua);
    EXPECT_EQ(card.cellColor[1](1, 2), clWhite);

    card.bought = false;
    EXPECT_EQ(card.CheckWins(0, 'A'), 0);
}

}  // namespace
