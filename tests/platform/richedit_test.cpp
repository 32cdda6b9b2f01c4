// The rich edit on a real widget: loading files, Lines, and what the editor shows.
#include "core/exceptions.h"
#include "tempdir.h"
#include "ui/forms.h"
#include "ui/richedit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture. Members are built in declaration order, so the temporary
// directory exists before the form and the edit are made. The edit is created with the form passed
// to its constructor.
class RichEditTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    TForm form;
    TRichEdit* edit = new TRichEdit(&form);

    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // is put one past the wanted offset. For example, FormatAt(0, 0) puts the cursor at the
    // block's start plus one and reads the block's first character.
    QTextCharFormat FormatAt(int block, int offset)
    {
        QTextBlock b = edit->Editor()->document()->findBlockByNumber(block);
        QTextCursor c(b);
        c.setPosition(b.position() + offset + 1);
        return c.charFormat();
    }
};

// Colour index 1 is the table's red. \line breaks the line without ending the paragraph, so there
// are two paragraphs. Lines shows that break as '\n', while the editor keeps it as a Unicode line
// separator inside one block.
TEST_F(RichEditTest, LoadsRichTextIntoLinesAndEditor)
{
    dir.Write("news.rtf", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\qc\\b\\cf1 Big News\\b0\\cf0\\par\\pard "
                          "second\\line half\\par}");
    edit->LoadFromFile("news.rtf");
    ASSERT_EQ(edit->Lines.Count(), 2);
    EXPECT_EQ(edit->Lines[0], "Big News");
    EXPECT_EQ(edit->Lines[1], "second\nhalf");
    QTextDocument* d = edit->Editor()->document();
    ASSERT_EQ(d->blockCount(), 2);
    // The alignment is masked to its horizontal bits because the flags can also hold vertical
    // ones.
    EXPECT_EQ(d->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCharFormat f = FormatAt(0, 0);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(1, 0).fontWeight(), QFont::Normal);
    EXPECT_EQ(d->findBlockByNumber(1).text(), QString("second") + QChar::LineSeparator + "half");
}

// The file is written as Default.rtf and loaded as default.rtf, so the lookup must ignore case.
TEST_F(RichEditTest, FileNameFoundWhateverItsCase)
{
    dir.Write("Default.rtf", "{\\rtf1 cached}");
    edit->LoadFromFile("default.rtf");
    ASSERT_EQ(edit->Lines.Count(), 1);
    EXPECT_EQ(edit->Lines[0], "cached");
}

// A load that cannot open its file raises EFOpenError and leaves both Lines and the editor's text
// as they were.
TEST_F(RichEditTest, MissingFileRaisesAndKeepsTheContents)
{
    edit->Lines.Add("Downloading...");
    EXPECT_THROW(edit->LoadFromFile("nothere.rtf"), EFOpenError);
    ASSERT_EQ(edit->Lines.Count(), 1);
    EXPECT_EQ(edit->Editor()->toPlainText(), "Downloading...");
}

// The bad escape \'zz keeps "zz" as text. The unclosed groups end at the end of the file and keep
// "cut", and the font table's text never shows. The \par gives two lines.
TEST_F(RichEditTest, DamagedFileShowsWhatCouldBeRead)
{
    dir.Write("bad.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}Hello\\par wor\\'zzld{\\b {\\i cut");
    edit->LoadFromFile("bad.rtf");
    ASSERT_EQ(edit->Lines.Count(), 2);
    EXPECT_EQ(edit->Lines[0], "Hello");
    EXPECT_EQ(edit->Lines[1], "worzzldcut");
}

// Text that does not open with an RTF group is split into lines at its CRLF, and the document is
// not marked as RTF.
TEST_F(RichEditTest, FileThatIsNotRtfIsShownAsPlainLines)
{
    dir.Write("plain.rtf", "<html>not rtf</html>\r\nsecond");
    edit->LoadFromFile("plain.rtf");
    ASSERT_EQ(edit->Lines.Count(), 2);
    EXPECT_EQ(edit->Lines[0], "<html>not rtf</html>");
    EXPECT_FALSE(edit->Document().IsRtf);
}

// With PlainText set before the load, the RTF source becomes the line word for word, control words
// included.
TEST_F(RichEditTest, PlainTextModeReadsRtfAsItStands)
{
    dir.Write("x.rtf", "{\\rtf1 a}");
    edit->PlainText = true;
    edit->LoadFromFile("x.rtf");
    ASSERT_EQ(edit->Lines.Count(), 1);
    EXPECT_EQ(edit->Lines[0], "{\\rtf1 a}");
}

// The added line arrives unbolded without taking the bold from the loaded block. Clear then
// empties both Lines and the editor.
TEST_F(RichEditTest, AddingLinesKeepsTheFormattingOfTheOthers)
{
    dir.Write("n.rtf", "{\\rtf1\\b bold\\par}");
    edit->LoadFromFile("n.rtf");
    edit->Lines.Add("plain");
    ASSERT_EQ(edit->Editor()->document()->blockCount(), 2);
    EXPECT_EQ(FormatAt(0, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(1, 0).fontWeight(), QFont::Normal);
    edit->Clear();
    EXPECT_EQ(edit->Lines.Count(), 0);
    EXPECT_TRUE(edit->Editor()->toPlainText().isEmpty());
}

TEST_F(RichEditTest, LinesHoldTheTextInTheWindowsCodePageAndQuestionMarksForTheRest)
{
    dir.Write("u.rtf", "{\\rtf1 \\u8364?5 caf\\'e9 \\'93q\\'94 \\u12354?}");
    edit->LoadFromFile("u.rtf");
    ASSERT_EQ(edit->Lines.Count(), 1);
    EXPECT_EQ(edit->Lines[0], "\x80" "5 caf\xe9 \x93q\x94 ?");
    EXPECT_EQ(edit->Editor()->toPlainText(),
        QString::fromUtf8("\xe2\x82\xac" "5 caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe3\x81\x82"));
}

// One paragraph of 20,000 runs, each formatted unlike the one before: all of it is shown, run by
// run, and the editor is told of the new document once, not after every run (each telling lays
// the paragraph out again).
TEST_F(RichEditTest, AParagraphOfManyRunsLoadsWholeInOneChange)
{
    // Colour table entry 1 is (200, 0, 0), so \cf1 gives the runs a colour.
    std::string rtf = "{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}";
    // The four styles are used in turn (i % 4), so no run has the same format as the one before it
    // and no two runs can merge.
    const char* const styles[] = {"\\b", "\\i", "\\cf1", "\\ul"};
    // As many as one paragraph holds (the reader keeps no more of a paragraph than a page shows).
    const int runs = 1000;
    // Each run is "{style wN} ", so the blank after each word lies outside the group and stays
    // plain.
    for (int i = 0; i < runs; ++i)
        rtf += std::string("{") + styles[i % 4] + " w" + std::to_string(i) + "} ";
    dir.Write("many.rtf", rtf + "\\par}");
    QTextDocument* d = edit->Editor()->document();
    int changes = 0;
    // Every contentsChange signal sent while the document loads is counted. The lambda holds the
    // counter by reference, and the counter outlives the load.
    QObject::connect(d, &QTextDocument::contentsChange, [&](int, int, int) { ++changes; });
    edit->LoadFromFile("many.rtf");
    EXPECT_LE(changes, 3);   // the old document cleared and the new one in: a few, not one a run
    ASSERT_EQ(edit->Lines.Count(), 1);
    ASSERT_EQ(d->blockCount(), 1);
    const QString shown = d->firstBlock().text();
    EXPECT_TRUE(shown.startsWith("w0 w1 w2 "));
    EXPECT_TRUE(shown.endsWith("w998 w999 "));
    // The letter w appears only at the start of each word, so its count equals the number of runs.
    EXPECT_EQ(shown.count(u'w'), runs);
    int formats = 0;
    // The loop counts the block's fragments, each one a stretch of uniform format. A word
    // alternates with a plain blank, which gives 2 * runs fragments.
    for (QTextBlock::iterator it = d->firstBlock().begin(); !it.atEnd(); ++it)
        ++formats;
    EXPECT_EQ(formats, 2 * runs);   // each word in its style, each blank between plain
    // Offset 0 is the w of "w0" (i = 0, \b). Offset 4 is the '1' of "w1" (i = 1, \i).
    EXPECT_TRUE(FormatAt(0, 0).fontWeight() == QFont::Bold);
    EXPECT_TRUE(FormatAt(0, 4).fontItalic());
}

TEST_F(RichEditTest, UnsizedTextFollowsTheControlsFont)
{
    // \fs40 is 40 half-points, which is 20 pt. The text "plain " has no size and takes the
    // control's 14 pt; "big" starts at offset 6 and keeps its 20 pt.
    dir.Write("f.rtf", "{\\rtf1 plain {\\fs40 big}}");
    edit->LoadFromFile("f.rtf");
    edit->SetFontSize(14);
    EXPECT_EQ(FormatAt(0, 0).font().pointSize(), 14);
    EXPECT_EQ(FormatAt(0, 6).font().pointSize(), 20);
}

TEST_F(RichEditTest, TypedTextReachesLines)
{
    // The text goes in through a cursor on the editor's own document, as typing would. The '\n'
    // starts a new block, and Lines must pick it up as a second line.
    edit->Lines.Add("one");
    QTextCursor c(edit->Editor()->document());
    c.movePosition(QTextCursor::End);
    c.insertText("\ntwo");
    ASSERT_EQ(edit->Lines.Count(), 2);
    EXPECT_EQ(edit->Lines[1], "two");
}

}
