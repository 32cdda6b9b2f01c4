/*
 * Checks the language table that maps numeric ids to texts: LoadTextsFrom parses lines of a
 * decimal id, one blank and the text into slots numbered by line position and returns how many
 * lines it skipped, and GetText gives "-" for an id no slot holds. The fixture clears the table
 * before and after each test, so no texts carry over. LoadTexts reads the file named after the
 * language.
 */
#include "core/exceptions.h"
#include "game/langutils.h"

#include "tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
class LangTable : public ::testing::Test {
protected:
    void SetUp() override { ClearTexts(); }
    void TearDown() override { ClearTexts(); }
};
}

TEST_F(LangTable, LinesFillTheirOwnSlots)
{
    LoadTextsFrom("10 en\r\n\r\n200 two words\r\n");
    EXPECT_EQ(GetText(10), "en");
    EXPECT_EQ(GetText(200), "two words");
    // The empty second line still takes slot 1, so the third line lands in slot 2 and slot 1 keeps
    // id 0.
    EXPECT_EQ(TextSlotAt(2).Id, 200);
    EXPECT_EQ(TextSlotAt(1).Id, 0);
    EXPECT_EQ(GetText(201), "-");
}

TEST_F(LangTable, EdgeCasesOfOneLine)
{
    struct Case {
        const char* file;
        int id;
        const char* text;
    } cases[] = {
        {"5  word\r\n", 5, " word"},           // only the first blank separates
        {"12 \r\n", 12, ""},                   // empty text is a text, not "-"
        {"ab\r\n12 x\r\n", 12, "x"},           // a two-character line is skipped
        {"7 first\r\n7 second\r\n", 7, "first"},   // the nearer the top wins
        {"8 unix line ends\n9 next\n", 9, "next"},
        {"-3 negative ids are numbers too\r\n", -3, "negative ids are numbers too"},
    };
    for (const Case& c : cases) {
        ClearTexts();
        LoadTextsFrom(c.file);
        EXPECT_EQ(GetText(c.id), c.text) << c.file;
    }
}

TEST_F(LangTable, LongTextIsCutTo1024)
{
    LoadTextsFrom("42 " + String(1500, 'x') + "\r\n");
    EXPECT_EQ(GetText(42), String(1024, 'x'));
}

TEST_F(LangTable, MalformedLinesArePassedOverAndKeepPositions)
{
    // No blank, a leading blank, a word for an id, a hex id: each is skipped, and the line after
    // them still lands in its own slot.
    int skipped = LoadTextsFrom("nonumber\r\n 5 lead\r\nabc def\r\n$1F hex\r\n300 ok\r\n");
    // Each malformed line counts as skipped yet uses up its slot, so "300 ok" is still slot 4.
    EXPECT_EQ(skipped, 4);
    EXPECT_EQ(GetText(300), "ok");
    EXPECT_EQ(TextSlotAt(4).Id, 300);
    EXPECT_EQ(GetText(5), "-");
    EXPECT_EQ(GetText(31), "-");
}

TEST_F(LangTable, LinesBeyondTheTableArePassedOver)
{
    String file;
    for (int i = 0; i < 501; ++i)
        file += IntToStr(1000 + i) + " t" + IntToStr(i) + "\r\n";
    file += "9999 too far\r\n";
    // The 501 lines (ids 1000..1500) fill every slot, and only the extra line is skipped.
    EXPECT_EQ(LoadTextsFrom(file), 1);
    EXPECT_EQ(GetText(1500), "t500");
    EXPECT_EQ(GetText(9999), "-");
}

TEST_F(LangTable, MissingFileLeavesEverythingDash)
{
    ScopedTempDir dir;
    LoadTexts("English");
    EXPECT_EQ(GetText(10), "-");
    EXPECT_FALSE(HasText(10));
    dir.Write("English.txt", "10 fr\r\n");
    LoadTexts("English");
    EXPECT_EQ(GetText(10), "fr");
}

TEST_F(LangTable, FileThatCannotBeReadRaisesAndChangesNothing)
{
    ScopedTempDir dir;
    LoadTextsFrom("10 fr\r\n");
    // A directory under the file's name cannot be read as a file, so loading raises and the texts
    // already loaded stay.
    std::filesystem::create_directories(dir.File("English.txt"));
    EXPECT_THROW(LoadTexts("English"), EInOutError);
    EXPECT_EQ(GetText(10), "fr");
}
