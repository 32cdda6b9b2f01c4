// Decoding of the host's pattern code into the pattern fields and the mask table.
#include "cards/patterns.h"
#include "core/application.h"
#include "game/mainstate.h"
#include "masks.h"

#include "teststate.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A state whose pattern fields hold recognisable leftovers, so that what a code leaves alone shows.
struct Leftovers : TestMainState {
    // Each pattern field gets a value no decode writes by accident: class '?', jackpot on, digits
    // 101 to 105, count 7, picture and sound "old.*". Mask k gets the single cell (k % 5, (k / 5)
    // % 5); for example, mask 7 has column 2, row 1. The tests compare against these values to see
    // exactly which fields a code wrote.
    Leftovers()
    {
        PatternClass = '?';
        UseJackpotTable = true;
        for (int i = 1; i <= 5; ++i)
            PatternDigits[i] = 100 + i;
        for (int k = 1; k <= 50; ++k)
            PatternMasks[k](k % 5, (k / 5) % 5) = 1;
        PatternCount = 7;
        PatternGridPicture = "old.gif";
        PatternSound = "old.wav";
    }
};

// Rebuilds each of the 50 one-cell masks the constructor wrote and compares them. The result is
// true only when the decode neither rebuilt nor cleared any mask.
bool LeftoverMasksKept(const MainWindowState& s)
{
    for (int k = 1; k <= 50; ++k) {
        PatternMask m;
        m(k % 5, (k / 5) % 5) = 1;
        if (!(s.PatternMasks[k] == m))
            return false;
    }
    return true;
}

// True when masks first to 50 all equal a default mask. A first above 50, as in count 50 plus one,
// checks nothing and gives true.
bool MasksZeroFrom(const MainWindowState& s, int first)
{
    for (int k = first; k <= 50; ++k)
        if (!(s.PatternMasks[k] == PatternMask()))
            return false;
    return true;
}

// Position 0 is the leftmost column and reads the value's 16 bit; position 4 reads the 1 bit. 207
// is binary 11001111, whose five low bits are 01111, so position 0 gives 0 and position 1 gives 1.
// Positions outside 0 to 4 give 0 for any value.
TEST(PatternBit, TestsOneColumnBitOfTheRowValue)
{
    struct Case {
        int position, value, bit;
    };
    const std::vector<Case> cases = {
        {0, 16, 1}, {1, 16, 0}, {1, 8, 1}, {2, 4, 1}, {3, 2, 1}, {4, 1, 1}, {4, 2, 0},
        {0, 31, 1}, {4, 31, 1}, {2, 0, 0},
        {0, -1, 1}, {4, -1, 1},            // "/" fills the row in two's complement
        {0, 207, 0}, {1, 207, 1},          // only the five low bits count
        {0, INT_MIN, 0}, {4, INT_MAX, 1},
        {-1, -1, 0}, {5, -1, 0}, {INT_MIN, -1, 0}, {32, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternBit(c.position, c.value), c.bit) << c.position << " " << c.value;
}

// '\xFF' gives 207, not -49, so the character is read as unsigned before 48 is taken off. '/' (47)
// gives -1, which PatternBit treats as a full row.
TEST(PatternValue, IsTheCharacterCodeMinus48OverTheWhole8BitRange)
{
    EXPECT_EQ(PatternValue('0'), 0);
    EXPECT_EQ(PatternValue('9'), 9);
    EXPECT_EQ(PatternValue('@'), 16);
    EXPECT_EQ(PatternValue('O'), 31);
    EXPECT_EQ(PatternValue('/'), -1);
    EXPECT_EQ(PatternValue('\0'), -48);
    EXPECT_EQ(PatternValue('\xFF'), 207);
}

// Masks 1 to 4 of a class "B" or "C" code: the pattern and its turns.
struct TurnCase {
    const char* code;
    Rows m1, m2, m3, m4;
};

class PatternTurns : public ::testing::TestWithParam<TurnCase> {};

// The class letter is overwritten so that one table checks both classes. Class 'B' still builds
// all four turns but counts only 1, while 'C' counts 4. Digits 1 to 5 come from code characters 2
// to 6, the five row values.
TEST_P(PatternTurns, BuildThePatternAndItsThreeQuarterTurns)
{
    const TurnCase& c = GetParam();
    for (char cls : {'B', 'C'}) {
        Leftovers s;
        String code = c.code;
        code[0] = cls;
        DecodePatternCode(s, code);
        SCOPED_TRACE(code);
        EXPECT_EQ(s.PatternClass, cls);
        EXPECT_EQ(s.PatternCount, cls == 'B' ? 1 : 4);
        EXPECT_EQ(RowsOf(s.PatternMasks[1]), Joined(c.m1));
        EXPECT_EQ(RowsOf(s.PatternMasks[2]), Joined(c.m2));
        EXPECT_EQ(RowsOf(s.PatternMasks[3]), Joined(c.m3));
        EXPECT_EQ(RowsOf(s.PatternMasks[4]), Joined(c.m4));
        EXPECT_TRUE(MasksZeroFrom(s, 5));
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(s.PatternDigits[i], PatternValue(code[size_t(i) + 1]));
    }
}

// As the tests read a code, character 0 is the class, 1 the jackpot flag and 2 to 6 the rows.
// Characters 7 and 8 name the picture and sound files.
INSTANTIATE_TEST_SUITE_P(Codes, PatternTurns, ::testing::Values(
    // One cell in the top row, column I: clockwise it goes to the right column.
    TurnCase{"B08000012",
        {".X...", ".....", ".....", ".....", "....."},
        {".....", "....X", ".....", ".....", "....."},
        {".....", ".....", ".....", ".....", "...X."},
        {".....", ".....", ".....", "X....", "....."}},
    // An L along the left and bottom edges.
    TurnCase{"B0@@@@O12",
        {"X....", "X....", "X....", "X....", "XXXXX"},
        {"XXXXX", "X....", "X....", "X....", "X...."},
        {"XXXXX", "....X", "....X", "....X", "....X"},
        {"....X", "....X", "....X", "....X", "XXXXX"}},
    // Symmetric under a turn: four equal masks, none merged.
    TurnCase{"B044O4412",
        {"..X..", "..X..", "XXXXX", "..X..", "..X.."},
        {"..X..", "..X..", "XXXXX", "..X..", "..X.."},
        {"..X..", "..X..", "XXXXX", "..X..", "..X.."},
        {"..X..", "..X..", "XXXXX", "..X..", "..X.."}},
    // "/" is -1: a full row; the code's tenth character onward is ignored.
    TurnCase{"B0/000012ZZZZ",
        {"XXXXX", ".....", ".....", ".....", "....."},
        {"....X", "....X", "....X", "....X", "....X"},
        {".....", ".....", ".....", ".....", "XXXXX"},
        {"X....", "X....", "X....", "X....", "X...."}},
    // Characters of the upper half of the 8-bit range: only the five low bits count.
    TurnCase{"B0\xFF\xD0" "000012",
        {".XXXX", ".....", ".....", ".....", "....."},
        {".....", "....X", "....X", "....X", "....X"},
        {".....", ".....", ".....", ".....", "XXXX."},
        {"X....", "X....", "X....", "X....", "....."}},
    // All zero: empty masks (every bought face then wins).
    TurnCase{"B00000012", kEmpty, kEmpty, kEmpty, kEmpty}));

// The block's size character, the number of placements expected, and a sample of masks to
// spot-check by number.
struct BlockCase {
    char size;
    int count;
    std::vector<std::pair<int, Rows>> masks;   // mask number and its cells
};

class PackPatterns : public ::testing::TestWithParam<BlockCase> {};

// Only digit 1 is written for class 'D', so digits 2 to 5 keep 102 to 105. '@' is 64 - 48 = 16, a
// 4 by 4 block. Every other size character's value is the block's area.
TEST_P(PackPatterns, PlaceTheBlockDownTheCardFirstThenAcross)
{
    const BlockCase& c = GetParam();
    Leftovers s;
    String code = String("D1") + c.size + "0000xy";
    DecodePatternCode(s, code);
    EXPECT_EQ(s.PatternDigits[1], PatternValue(c.size));
    EXPECT_EQ(s.PatternCount, c.count);
    for (const auto& [k, rows] : c.masks)
        EXPECT_EQ(RowsOf(s.PatternMasks[k]), Joined(rows)) << "mask " << k;
    EXPECT_TRUE(MasksZeroFrom(s, c.count + 1));
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(s.PatternDigits[i], 100 + i);
    // Every placement is distinct and has the block's area.
    int area = c.size == '@' ? 16 : c.size - '0';
    for (int k = 1; k <= c.count; ++k) {
        int sum = 0;
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 5; ++row)
                sum += s.PatternMasks[k](col, row);
        EXPECT_EQ(sum, area) << "mask " << k;
        for (int j = 1; j < k; ++j)
            EXPECT_FALSE(s.PatternMasks[j] == s.PatternMasks[k]) << j << " " << k;
    }
    // The picture name takes the code's characters 7 and 8, "xy".
    EXPECT_EQ(s.PatternGridPicture, "patxy.gif");
}

// For size '4', mask 2 sits one row below mask 1 and mask 5 one column right, so placements run
// down a column first. A 2 by 2 block has 4 rows times 4 columns of places, which gives 16. For
// size '6', the 2-wide, 3-tall placements come first (4 by 3 = 12), then the 3-wide, 2-tall ones
// (3 by 4 = 12), which gives 24.
INSTANTIATE_TEST_SUITE_P(Sizes, PackPatterns, ::testing::Values(
    BlockCase{'4', 16, {
        {1, {"XX...", "XX...", ".....", ".....", "....."}},
        {2, {".....", "XX...", "XX...", ".....", "....."}},
        {5, {".XX..", ".XX..", ".....", ".....", "....."}},
        {16, {".....", ".....", ".....", "...XX", "...XX"}}}},
    BlockCase{'6', 24, {
        {1, {"XX...", "XX...", "XX...", ".....", "....."}},
        {12, {".....", ".....", "...XX", "...XX", "...XX"}},
        {13, {"XXX..", "XXX..", ".....", ".....", "....."}},
        {24, {".....", ".....", ".....", "..XXX", "..XXX"}}}},
    BlockCase{'9', 9, {
        {1, {"XXX..", "XXX..", "XXX..", ".....", "....."}},
        {2, {".....", "XXX..", "XXX..", "XXX..", "....."}},
        {9, {".....", ".....", "..XXX", "..XXX", "..XXX"}}}},
    BlockCase{'@', 4, {
        {1, {"XXXX.", "XXXX.", "XXXX.", "XXXX.", "....."}},
        {2, {".....", "XXXX.", "XXXX.", "XXXX.", "XXXX."}},
        {4, {".....", ".XXXX", ".XXXX", ".XXXX", ".XXXX"}}}}));

// A size outside '4', '6', '9' and '@' still stores digit 1 and the sound name. The count and the
// leftover masks stay as they were.
TEST(SetPattern, BlockSizeOutsideTheTableKeepsTheTableAndCount)
{
    for (char size : {'5', '0', '/', '\x01', '\xFF', 'a'}) {
        Leftovers s;
        DecodePatternCode(s, String("D0") + size + "000012");
        EXPECT_EQ(s.PatternDigits[1], PatternValue(size));
        EXPECT_EQ(s.PatternCount, 7);
        EXPECT_TRUE(LeftoverMasksKept(s)) << int(size);
        EXPECT_EQ(s.PatternSound, "pat12.wav");
    }
}

// Class 'A' stores only digit 1, here 3 lines needed. The count and masks stay as they were, and
// both file names come from "07".
TEST(SetPattern, ClassAStoresTheLinesNeededOnly)
{
    Leftovers s;
    DecodePatternCode(s, "A13999907");
    EXPECT_EQ(s.PatternClass, 'A');
    EXPECT_TRUE(s.UseJackpotTable);
    EXPECT_EQ(s.PatternDigits[1], 3);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(s.PatternDigits[i], 100 + i);
    EXPECT_EQ(s.PatternCount, 7);
    EXPECT_TRUE(LeftoverMasksKept(s));
    EXPECT_EQ(s.PatternGridPicture, "pat07.gif");
    EXPECT_EQ(s.PatternSound, "pat07.wav");
}

// The flag '2' is not '1', so the jackpot table is switched off. Mask 1 is every cell but (2, 2).
// The names come from "5a", and the tenth character 'b' is never read.
TEST(SetPattern, ClassFIsEveryCellButTheCentre)
{
    Leftovers s;
    DecodePatternCode(s, "F2912345ab");
    EXPECT_FALSE(s.UseJackpotTable);
    EXPECT_EQ(s.PatternDigits[1], 9);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(s.PatternDigits[i], 100 + i);
    EXPECT_EQ(s.PatternCount, 1);
    EXPECT_EQ(RowsOf(s.PatternMasks[1]), Joined({"XXXXX", "XXXXX", "XX.XX", "XXXXX", "XXXXX"}));
    EXPECT_TRUE(MasksZeroFrom(s, 2));
    EXPECT_EQ(s.PatternGridPicture, "pat5a.gif");   // the tenth character is ignored
}

// These classes still store the class and the file names from "0c", but they leave the digits,
// count and masks as they were.
TEST(SetPattern, OtherClassLettersAreStoredAndBuildNothing)
{
    // "E", lower case letters, letters beyond "F" and characters of the upper 8-bit half.
    for (char cls : {'E', 'a', 'f', 'G', ' ', '\xC1', '\0'}) {
        Leftovers s;
        String code = "x1123450c";
        code[0] = cls;
        DecodePatternCode(s, code);
        EXPECT_EQ(s.PatternClass, cls);
        EXPECT_TRUE(s.UseJackpotTable);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(s.PatternDigits[i], 100 + i);
        EXPECT_EQ(s.PatternCount, 7);
        EXPECT_TRUE(LeftoverMasksKept(s)) << int(cls);
        EXPECT_EQ(s.PatternGridPicture, "pat0c.gif");
        EXPECT_EQ(s.PatternSound, "pat0c.wav");
    }
}

// Class 'E' is used so that no masks are built and only the flag varies. '1' switches the table
// on; 'I', 'l' and '0' switch it off.
TEST(SetPattern, JackpotFlagIsExactlyTheDigitOne)
{
    for (auto [flag, on] : std::vector<std::pair<char, bool>>{{'1', true}, {'0', false}, {'I', false}, {'l', false}}) {
        Leftovers s;
        DecodePatternCode(s, String("E") + flag + "0000012");
        EXPECT_EQ(s.UseJackpotTable, on) << flag;
    }
}

// A code too short for its class stops with the range error at the first character it lacks;
// what was written before stays, nothing after is written.
TEST(SetPattern, ShortCodeStopsAtTheFirstMissingCharacter)
{
    struct Case {
        const char* code;
        bool classSet, jackpotSet;
        int digitsSet;   // entries 1.. written
        bool countSet;
    };
    // "B012345" has characters 0 to 6, so the masks are built before character 7 is missed. "A0"
    // misses character 2, so it stores no digit. "D04" stores digit 1 and builds the blocks before
    // it fails.
    const std::vector<Case> cases = {
        {"", false, false, 0, false},
        {"B", true, false, 0, false},
        {"A0", true, true, 0, false},
        {"B012", true, true, 2, false},
        {"C01234", true, true, 4, false},
        {"B012345", true, true, 5, true},    // masks built, then character 8 is missing
        {"D04", true, true, 1, true},
        {"F0912345", true, true, 1, true},   // character 9 missing
        {"E0", true, true, 0, false},
    };
    for (const Case& c : cases) {
        Leftovers s;
        String code = c.code;
        SCOPED_TRACE("code \"" + code + "\"");
        // Each check falls back to its leftover: '?', jackpot on, 100 + i. The file names are
        // "old.*" in every case, since no short code reaches characters 7 and 8.
        EXPECT_THROW(DecodePatternCode(s, code), ERangeError);
        EXPECT_EQ(s.PatternClass, c.classSet ? code[0] : '?');
        EXPECT_EQ(s.UseJackpotTable, c.jackpotSet ? code[1] == '1' : true);
        for (int i = 1; i <= 5; ++i) {
            if (i <= c.digitsSet)
                EXPECT_EQ(s.PatternDigits[i], PatternValue(code[size_t(i) + 1])) << i;
            else
                EXPECT_EQ(s.PatternDigits[i], 100 + i) << i;
        }
        // A built mask set shows twice: as a count other than 7 and as leftover masks that are
        // gone.
        EXPECT_EQ(s.PatternCount != 7, c.countSet);
        EXPECT_EQ(LeftoverMasksKept(s), !c.countSet);
        EXPECT_EQ(s.PatternGridPicture, "old.gif");
        EXPECT_EQ(s.PatternSound, "old.wav");
    }
}

// The range error does not escape Dispatch. It reaches the application as the message "Range check
// error", and the class letter written before it stays.
TEST(SetPattern, ShortCodeRaisesTheRangeErrorThroughTheDispatch)
{
    Leftovers s;
    App().ClearMessages();
    Dispatch([&] { DecodePatternCode(s, "C0"); });
    EXPECT_EQ(App().LastError(), "Range check error");
    EXPECT_EQ(s.PatternClass, 'C');
}

// Only the masks are emptied; the count keeps its leftover 7.
TEST(ClearPatterns, EmptiesAllFiftyMasks)
{
    Leftovers s;
    ClearPatterns(s);
    EXPECT_TRUE(MasksZeroFrom(s, 1));
    EXPECT_EQ(s.PatternCount, 7);
}

// Called directly, any size other than the four block areas zeroes every mask. A decode with such
// a size, by contrast, keeps the leftovers.
TEST(BuildPackPatterns, AnyOtherSizeLeavesEveryMaskZero)
{
    for (int size : {0, 1, 5, 8, 25, -4, INT_MAX}) {
        Leftovers s;
        BuildPackPatterns(s, size);
        EXPECT_TRUE(MasksZeroFrom(s, 1)) << size;
        EXPECT_EQ(s.PatternCount, 7);
    }
}

}  // namespace
