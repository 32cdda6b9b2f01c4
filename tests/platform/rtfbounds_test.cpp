// The reader's bounds: a document past any of them keeps what fits and says the rest was left
// out; one that fits is read whole. The bounds are the page a reader can hold, so the hostile
// documents (millions of empty paragraphs, one paragraph of endless runs) cost a page.
#include "ui/rtf.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Repeat(const std::string& piece, size_t times)
{
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

size_t Characters(const RtfDocument& d)
{
    size_t n = 0;
    for (const RtfParagraph& p : d.Paragraphs)
        for (const RtfRun& r : p.Runs)
            n += size_t(r.Text.size());
    return n;
}

size_t Runs(const RtfDocument& d)
{
    size_t n = 0;
    for (const RtfParagraph& p : d.Paragraphs)
        n += p.Runs.size();
    return n;
}

size_t LongestParagraph(const RtfDocument& d)
{
    size_t most = 0;
    for (const RtfParagraph& p : d.Paragraphs)
        most = std::max(most, size_t(p.PlainText().size()));
    return most;
}
}

TEST(RtfBounds, EachBoundKeepsWhatFitsAndMarksTheRest)
{
    const size_t lineOf = 100;
    const std::string word = std::string(lineOf, 'w');
    struct Case {
        const char* what;
        std::string in;
        bool truncated;
        size_t paragraphs;   // as read
        size_t characters;
    };
    const Case cases[] = {
        {"four million empty paragraphs", "{\\rtf1 " + Repeat("\\par", 4000000) + "}", true, kRtfMaxParagraphs, 0},
        {"paragraphs at the bound", "{\\rtf1 " + Repeat("\\par", kRtfMaxParagraphs) + "}", false, kRtfMaxParagraphs, 0},
        {"one paragraph more", "{\\rtf1 " + Repeat("\\par", kRtfMaxParagraphs) + " x\\par}", true, kRtfMaxParagraphs, 0},
        {"one paragraph of 800,000 runs", "{\\rtf1 " + Repeat("{\\b a}{\\i a}", 400000) + "\\par}", true, 1,
            std::min(kRtfMaxParagraphLength, kRtfMaxRuns)},
        {"one endless line of one run", "{\\rtf1 " + std::string(kRtfMaxParagraphLength * 3, 'x') + "\\par next\\par}",
            true, 2, kRtfMaxParagraphLength + 4},
        {"text past the document's length", "{\\rtf1 " + Repeat(word + "\\par ", kRtfMaxCharacters / lineOf + 10) + "}",
            true, kRtfMaxCharacters / lineOf + 1, kRtfMaxCharacters},
        {"a page of news", "{\\rtf1 " + Repeat("{\\b Big} news today\\par ", 200) + "}", false, 200, 200 * 14},
        {"plain text of many lines", Repeat("line\r\n", kRtfMaxParagraphs * 2), true, kRtfMaxParagraphs, kRtfMaxParagraphs * 4},
        {"plain text of one endless line", std::string(kRtfMaxParagraphLength + 10, 'p') + "\nend\n", true, 2,
            kRtfMaxParagraphLength + 3},
    };
    for (const Case& c : cases) {
        const RtfDocument d = ParseRtf(c.in);
        EXPECT_EQ(d.Truncated, c.truncated) << c.what;
        EXPECT_EQ(d.Paragraphs.size(), c.paragraphs) << c.what;
        EXPECT_EQ(Characters(d), c.characters) << c.what;
        EXPECT_LE(d.Paragraphs.size(), kRtfMaxParagraphs) << c.what;
        EXPECT_LE(Characters(d), kRtfMaxCharacters) << c.what;
        EXPECT_LE(LongestParagraph(d), kRtfMaxParagraphLength) << c.what;
        EXPECT_LE(Runs(d), kRtfMaxRuns) << c.what;
    }
}

// Runs are bounded for the whole document, not only within one paragraph.
TEST(RtfBounds, RunsOverManyParagraphs)
{
    const std::string in = "{\\rtf1 " + Repeat("{\\b a}{\\i b}\\par ", kRtfMaxRuns) + "}";
    const RtfDocument d = ParseRtf(in);
    EXPECT_TRUE(d.Truncated);
    EXPECT_EQ(Runs(d), std::min(kRtfMaxRuns, kRtfMaxParagraphs * 2));
}

// A paragraph cut at its length goes on to the next paragraph, which is read whole, in its own
// formatting.
TEST(RtfBounds, TheParagraphAfterALongOneIsRead)
{
    const std::string in = "{\\rtf1 " + std::string(kRtfMaxParagraphLength + 1, 'x') + "\\par{\\b after}\\par}";
    const RtfDocument d = ParseRtf(in);
    ASSERT_EQ(d.Paragraphs.size(), 2u);
    EXPECT_TRUE(d.Truncated);
    EXPECT_EQ(d.Paragraphs[0].PlainText().size(), qsizetype(kRtfMaxParagraphLength));
    ASSERT_EQ(d.Paragraphs[1].Runs.size(), 1u);
    EXPECT_EQ(d.Paragraphs[1].Runs[0].Text, "after");
    EXPECT_TRUE(d.Paragraphs[1].Runs[0].Bold);
}
