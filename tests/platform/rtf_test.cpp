// The RTF reader: what text comes out of well-formed and damaged documents, and with which
// formatting.
#include "ui/rtf.h"

#include <gtest/gtest.h>
#include <random>

// Readable failures: QString as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The helper builds a QString from UTF-8, so expected text with non-ASCII characters can be
// written as UTF-8 byte escapes.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// This struct is one parameter of the RtfText suite. The paragraph count is checked as well as the
// joined text, because joined text cannot show a missing empty paragraph or an extra one.
struct TextCase {
    const char* name;
    std::string input;
    QString expected;   // paragraphs joined with '\n'
    size_t paragraphs;
};

// Only the case's name is printed, so a failure report does not dump long inputs such as the
// 5000-character control word.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheTextItCan)
{
    const TextCase& c = GetParam();
    // The test parses the case's input and compares it with the expected joined text and with the
    // number of paragraphs.
    RtfDocument d = ParseRtf(c.input);
    EXPECT_EQ(d.PlainText(), c.expected);
    EXPECT_EQ(d.Paragraphs.size(), c.paragraphs);
}

const TextCase kTextCases[] = {
    {"Paragraphs", "{\\rtf1\\ansi Hello\\par World\\par }", "Hello\nWorld", 2},
    {"LastParagraphWithoutPar", "{\\rtf1 one\\par two}", "one\ntwo", 2},
    {"EmptyParagraphsKept", "{\\rtf1 A\\par\\par\\par B}", "A\n\n\nB", 4},
    {"TrailingParIsNoExtraLine", "{\\rtf1 A\\par}", "A", 1},
    {"HeaderTablesSkipped",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}{\\colortbl;\\red1\\green2\\blue3;}"
     "{\\stylesheet{\\s0 Normal;}}{\\info{\\title The Title}{\\author Me}}\\f0 Body}",
     "Body", 1},
    {"IgnorableDestinations", "{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknownthing hidden {nested}}shown}", "shown", 1},
    {"FieldShowsItsResult", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt here}}.}", "see here.", 1},
    {"LineAndTab", "{\\rtf1 A\\line B\\tab C}", "A\nB\tC", 1},
    {"EscapedSymbols", "{\\rtf1 \\\\ \\{x\\} a\\~b c\\-d}", U("\\ {x} a\xc2\xa0" "b cd"), 1},
    {"BackslashNewlineIsPar", "{\\rtf1 A\\\nB}", "A\nB", 2},
    {"RawLineEndsIgnored", std::string("{\\rtf1 a\r\nb\nc\0d}", 16), "abcd", 1},
    {"HexEscapes", "{\\rtf1 caf\\'e9 \\'93q\\'94}", U("caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d"), 1},
    {"HexEscapeUpperCase", "{\\rtf1 \\'C9}", U("\xc3\x89"), 1},
    {"BadHexEscape", "{\\rtf1 a\\'zzb}", "azzb", 1},
    {"HexEscapeOneDigit", "{\\rtf1 \\'4}", QString(QChar(char16_t(4))), 1},
    {"Unicode", "{\\rtf1 \\u8364?5}", U("\xe2\x82\xac" "5"), 1},
    {"UnicodeNegative", "{\\rtf1 \\u-3913?}", QString(QChar(char16_t(0xF0B7))), 1},
    {"UnicodeSkipCount", "{\\rtf1\\uc2 \\u233ab!}", U("\xc3\xa9!"), 1},
    {"UnicodeNoFallback", "{\\rtf1\\uc0 \\u233 x}", U("\xc3\xa9x"), 1},
    {"UnicodeFallbackHexCountsOnce", "{\\rtf1 \\u233\\'e9z}", U("\xc3\xa9z"), 1},
    {"NamedCharacters", "{\\rtf1 \\lquote a\\rquote \\emdash\\bullet}", U("\xe2\x80\x98" "a\xe2\x80\x99\xe2\x80\x94\xe2\x80\xa2"), 1},
    {"TextAfterDocumentIgnored", "{\\rtf1 in} out", "in", 1},
    {"StrayCloseEndsDocument", "{\\rtf1 {x}} y}", "x", 1},
    {"MissingCloseBraces", "{\\rtf1 {\\b bold {\\i more", "bold more", 1},
    {"CutInsideControlWord", "{\\rtf1 abc\\", "abc", 1},
    {"CutInsideHexEscape", "{\\rtf1 abc\\'", "abc", 1},
    {"CutAfterUnicode", "{\\rtf1 abc\\u", "abc", 1},
    {"CutInsideColorTable", "{\\rtf1{\\colortbl;\\red255", "", 0},
    {"BinarySkipped", "{\\rtf1 a{\\bin5 }}}}}b}", "ab", 1},
    {"BinaryLongerThanFile", "{\\rtf1 a{\\bin999999 xyz", "a", 1},
    {"BinaryNegativeLength", "{\\rtf1 a\\bin-5 b}", "ab", 1},
    {"HugeParameter", "{\\rtf1\\fs99999999999999999999999999 big\\cf99999999999 x}", "bigx", 1},
    {"LongControlWord", "{\\rtf1 \\" + std::string(5000, 'q') + " text}", "text", 1},
    {"UnknownWordsIgnored", "{\\rtf1\\viewkind4\\lang1033\\nowidctlpar\\sa200 ok}", "ok", 1},
    {"ParagraphInSkippedGroupIgnored", "{\\rtf1{\\*\\x a\\par b}c}", "c", 1},
    {"PlainText", "line1\r\nline2\nline3\rline4\r\n", "line1\nline2\nline3\nline4", 4},
    {"PlainTextAnsi", "caf\xe9 \x93q\x94", U("caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d"), 1},
    {"PlainTextBlankLines", "a\n\nb", "a\n\nb", 3},
    {"Empty", "", "", 0},
    {"EmptyDocument", "{\\rtf1}", "", 0},
    {"LeadingBlanksBeforeRtf", "  \r\n{\\rtf1 x}", "x", 1},
    {"RtfWordMustOpenTheFile", "x{\\rtf1 y}", "x{\\rtf1 y}", 1},
};

// Each case's name becomes its test's suffix, so the names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, RtfText, ::testing::ValuesIn(kTextCases),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// A new run starts at each formatting change. The group {\b inner} sets bold only up to its close,
// and \plain resets the size to 0, which gives eight runs: n, b, i, u, big, inner, after and p.
TEST(RtfFormat, RunsCarryBoldItalicUnderlineAndSize)
{
    RtfDocument d = ParseRtf("{\\rtf1\\fs20 n\\b b\\b0\\i i\\i0\\ul u\\ulnone\\fs36 big{\\b inner}after\\plain p}");
    ASSERT_EQ(d.Paragraphs.size(), 1u);
    const auto& r = d.Paragraphs[0].Runs;
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].Text, "n");
    EXPECT_EQ(r[0].HalfPoints, 20);
    EXPECT_TRUE(r[1].Bold);
    EXPECT_EQ(r[1].Text, "b");
    EXPECT_TRUE(r[2].Italic && !r[2].Bold);
    EXPECT_TRUE(r[3].Underline && !r[3].Italic);
    EXPECT_EQ(r[4].Text, "big");
    EXPECT_EQ(r[4].HalfPoints, 36);
    EXPECT_FALSE(r[4].Underline);
    // A group's formatting ends with the group.
    EXPECT_TRUE(r[5].Bold);
    EXPECT_EQ(r[5].Text, "inner");
    EXPECT_FALSE(r[6].Bold);
    EXPECT_EQ(r[6].Text, "after");
    EXPECT_EQ(r[7].HalfPoints, 0);
}

TEST(RtfFormat, ColoursComeFromTheColourTable)
{
    // Entry 0 of the table is empty and means automatic colour. Entry 3 is clamped to red 255,
    // green 0 and blue 16. TColor keeps blue in the high byte, which gives 0x1000FF.
    RtfDocument d = ParseRtf(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red300\\green-4\\blue16;}"
        "\\cf1 red\\cf2 blue\\cf3 clamped\\cf0 auto\\cf77 missing}");
    ASSERT_EQ(d.Paragraphs.size(), 1u);
    const auto& r = d.Paragraphs[0].Runs;
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].HasColor);
    EXPECT_EQ(r[0].Color, clRed);
    EXPECT_EQ(r[1].Color, clBlue);
    EXPECT_EQ(r[2].Color, TColor(0x1000FF));
    // Neither \cf0 nor \cf77, which is past the table's end, gives a colour. "auto" and "missing"
    // therefore share one format and merge into one run.
    EXPECT_FALSE(r[3].HasColor);
    EXPECT_EQ(r[3].Text, "automissing");
}

TEST(RtfFormat, ColourUsedBeforeTheTableIsPlain)
{
    // \cf1 used before the table exists gives no colour, and the table does not colour text that
    // came before it. The same index used after the table applies the table's green.
    RtfDocument d = ParseRtf("{\\rtf1\\cf1 x{\\colortbl;\\red0\\green128\\blue0;}y}");
    ASSERT_EQ(d.Paragraphs.size(), 1u);
    ASSERT_EQ(d.Paragraphs[0].Runs.size(), 2u);
    EXPECT_FALSE(d.Paragraphs[0].Runs[0].HasColor);
    EXPECT_EQ(d.Paragraphs[0].Runs[1].Color, clGreen);
}

TEST(RtfFormat, ParagraphAlignment)
{
    // \pard sets the second paragraph back to left. Later \qr and \qj apply to the paragraphs that
    // follow them.
    RtfDocument d = ParseRtf("{\\rtf1\\qc centre\\par\\pard left\\par\\qr right\\par\\qj just}");
    ASSERT_EQ(d.Paragraphs.size(), 4u);
    EXPECT_EQ(d.Paragraphs[0].Alignment, raCenter);
    EXPECT_EQ(d.Paragraphs[1].Alignment, raLeft);
    EXPECT_EQ(d.Paragraphs[2].Alignment, raRight);
    EXPECT_EQ(d.Paragraphs[3].Alignment, raJustify);
    EXPECT_TRUE(d.IsRtf);
    EXPECT_FALSE(ParseRtf("plain").IsRtf);
}

// Lists as WordPad and Word write them: each item's bullet or number comes before its text, in
// a group of its own, with the list's definition elsewhere.
TEST(RtfLists, ItemsShowTheirBulletsAndNumbers)
{
    const struct {
        const char* name;
        std::string input;
        QString expected;
    } cases[] = {
        {"WordPadBullets",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
         "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
         "\\fi-720\\li720\\f0 First\\par{\\pntext\\f1\\'B7\\tab}Second\\par}",
         U("\xe2\x80\xa2\tFirst\n\xe2\x80\xa2\tSecond")},
        {"WordPadNumbers",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
         "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
         "One\\par{\\pntext\\f0 2.\\tab}Two\\par}",
         "1.\tOne\n2.\tTwo"},
        {"OldWordNumbersWithoutStar",
         "{\\rtf1{\\pntext 1)\\tab}{\\pn\\pnlvlbody\\pndec{\\pntxta )}}One\\par}",
         "1)\tOne"},
        {"WordBullets",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
         "{\\f3\\fbidi \\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}"
         "{\\f10\\fbidi \\fnil\\fcharset2\\fprq2{\\*\\panose 05000000000000000000}Wingdings;}"
         "{\\f11\\fmodern\\fcharset0 Courier New;}}"
         "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3}}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
         "{\\listtext\\pard\\plain\\ltrpar \\f3\\fs24\\loch\\af3\\hich\\af3\\dbch\\af0 \\'b7\\tab}\\ls1 Top\\par"
         "{\\listtext\\pard\\plain\\f11 o\\tab}Second level\\par"
         "{\\listtext\\pard\\plain\\f10 \\'a7\\tab}Third level\\par"
         "{\\listtext\\pard\\plain \\u-3913 ?\\tab}Written as a character\\par}",
         U("\xe2\x80\xa2\tTop\no\tSecond level\n\xe2\x96\xaa\tThird level\n\xe2\x80\xa2\tWritten as a character")},
        {"WordNumbers",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}}"
         "{\\listtext\\pard\\plain 1.\\tab}One\\par{\\listtext\\pard\\plain 2.\\tab}Two\\par"
         "{\\listtext\\pard\\plain\\b a)\\tab}Sub\\par}",
         "1.\tOne\n2.\tTwo\na)\tSub"},
        // Only the list's marks are read as a symbol font's: its text stays as written.
        {"SymbolFontOutsideAList", "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 \\'b7}", U("\xc2\xb7")},
    };
    // Each case's paragraphs are joined with '\n', which should give the mark, a tab and the
    // item's text.
    for (const auto& c : cases) {
        RtfDocument d = ParseRtf(c.input);
        EXPECT_EQ(d.PlainText(), c.expected) << c.name;
    }
    // The list's own formatting ends with its group: the item's text is not bold.
    RtfDocument d = ParseRtf(cases[4].input);
    // cases[4] is WordNumbers. Its third item's mark "a)\t" is bold inside the \listtext group,
    // and "Sub" is not, which gives two runs.
    ASSERT_EQ(d.Paragraphs.size(), 3u);
    ASSERT_EQ(d.Paragraphs[2].Runs.size(), 2u);
    EXPECT_TRUE(d.Paragraphs[2].Runs[0].Bold);
    EXPECT_FALSE(d.Paragraphs[2].Runs[1].Bold);
}

TEST(RtfRobustness, DeepNestingIsRead)
{
    // The document has 200,000 opening and 200,000 closing braces. The \b closes with its groups,
    // so the plain " after" still joins the same paragraph.
    std::string in = "{\\rtf1" + std::string(200000, '{') + "\\b deep" + std::string(200000, '}') + " after}";
    RtfDocument d = ParseRtf(in);
    EXPECT_EQ(d.PlainText(), "deep after");
}

TEST(RtfRobustness, RandomDamageNeverBreaksTheReader)
{
    const std::string good =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\uc1"
        "\\pard\\qc\\b\\fs28\\cf1 News\\b0\\par\\u8364?\\'e9{\\*\\x y}{\\bin3 abc}\\line end\\par}";
    // These characters make up control words, hex escapes, braces, numbers and line ends, plus two
    // high bytes. sizeof - 1 leaves out the terminating NUL when a character is picked.
    const char alphabet[] = "{}\\'*0123456789abcdefuxbinparcf -;\r\n\x80\xff";
    // The fixed seed makes the same 5000 damaged documents every run, so a failure can be
    // repeated.
    std::mt19937 rng(20001);
    for (int i = 0; i < 5000; ++i) {
        std::string s = good;
        int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // The position can equal the size, so a character can be inserted at the very end.
            // Erasing is guarded against that position, and a cut at it changes nothing.
            size_t at = rng() % (s.size() + 1);
            switch (rng() % 3) {
            case 0: s.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            case 1: if (at < s.size()) s.erase(at, 1); break;
            default: s.resize(at); break;
            }
        }
        // The reader's output must hold for any input: no run is empty and every size lies between
        // 0 and 3276 half-points.
        RtfDocument d = ParseRtf(s);
        for (const auto& p : d.Paragraphs)
            for (const auto& r : p.Runs) {
                EXPECT_FALSE(r.Text.isEmpty());
                EXPECT_GE(r.HalfPoints, 0);
                EXPECT_LE(r.HalfPoints, 3276);
            }
    }
}

}
