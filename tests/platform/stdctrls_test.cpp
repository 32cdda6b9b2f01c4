// The memo's key-up event and its appending, the list box's items, the code page of the
// widgets' text, and the splitter's drag.
#include "core/application.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"
#include "typetext.h"
#include "waitfor.h"

#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 400, 300);
        form.Show();
    }
    TForm form;
};
}

TEST_F(Controls, MemoKeyUpComesAfterTheKeyIsTakenIn)
{
    TMemo memo(&form);
    std::vector<std::pair<int, String>> ups;
    memo.OnKeyUp = [&](TObject*, int& key) { ups.emplace_back(key, memo.Lines.Text()); };
    QTest::keyClicks(memo.Editor(), "hi");
    QTest::keyClick(memo.Editor(), Qt::Key_Return);
    ASSERT_EQ(ups.size(), 3u);
    EXPECT_EQ(ups[0].first, 'H');
    EXPECT_EQ(ups[2].first, VK_RETURN);
    EXPECT_EQ(ups[2].second, "hi\r\n");   // the line break is in before the key is let go
    // A key held down reports one key-up, not one per repeat.
    ups.clear();
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
    QCoreApplication::sendEvent(memo.Editor(), &repeat);
    EXPECT_TRUE(ups.empty());
}

TEST_F(Controls, MemoLinesAddedAtTheEndShowAsAWholeRedrawWould)
{
    TMemo memo(&form);
    memo.SetReadOnly(true);
    memo.Lines.Add("one");
    memo.Lines.Add("");
    memo.Lines.Add("three");
    EXPECT_EQ(memo.Editor()->toPlainText(), "one\n\nthree");
    memo.Lines.Delete(0);
    memo.Lines.Add("four");
    EXPECT_EQ(memo.Editor()->toPlainText(), "\nthree\nfour");
    memo.Lines.Clear();
    memo.Lines.Add("five");
    EXPECT_EQ(memo.Editor()->toPlainText(), "five");
    // Typed text ending in a line break: the next line goes under it, not beside it.
    TMemo typed(&form);
    typed.Editor()->setPlainText("typed\n");
    typed.Lines.Add("added");
    EXPECT_EQ(typed.Lines.Items(), (std::vector<String>{"typed", "added"}));
    EXPECT_EQ(typed.Editor()->toPlainText(), "typed\nadded");
}

// Lines that hold line breaks of their own (a lone CR or LF, or CR LF) show as a whole redraw
// would show them, and the lines after them are still appended: the editor is told of each
// as an addition at its end, never as the whole log taken out and put in again.
TEST_F(Controls, MemoKeepsAppendingAfterLinesHoldingLineBreaks)
{
    TMemo memo(&form);
    memo.SetReadOnly(true);
    QTextDocument* d = memo.Editor()->document();
    memo.Lines.Add("first");
    struct Change {
        int from, removed, added;
    };
    std::vector<Change> changes;
    QObject::connect(d, &QTextDocument::contentsChange, [&](int from, int removed, int added) {
        changes.push_back({from, removed, added});
    });
    const char* const added[] = {"Eve: two\nparts", "ends in CR\r", "a\r\nb", "\r", "after", "and after"};
    QString expected = "first";
    for (const char* line : added) {
        const int before = d->characterCount();
        changes.clear();
        memo.Lines.Add(line);
        expected += "\n" + QString(line).replace("\r\n", "\n").replace('\r', '\n');
        ASSERT_FALSE(changes.empty()) << line;
        for (const Change& c : changes) {
            EXPECT_EQ(c.removed, 0) << line;
            EXPECT_GE(c.from, before - 1) << line;
        }
        EXPECT_EQ(memo.Editor()->toPlainText(), expected) << line;
    }
    // What a redraw shows is what the additions showed.
    const QString appended = memo.Editor()->toPlainText();
    memo.Lines.Set(0, "first");
    EXPECT_EQ(memo.Editor()->toPlainText().toStdString(), appended.toStdString());
    EXPECT_EQ(memo.Lines.Count(), 7);
}

TEST_F(Controls, ListBoxItemsAddedOneAtATimeJoinTheRowsShown)
{
    TListBox list(&form);
    list.SetColumns(3);
    QListWidget* w = list.List();
    list.Items.Add("Ann");
    list.SetItemIndex(0);
    QListWidgetItem* first = w->item(0);
    for (int i = 0; i < 10000; ++i)
        list.Items.Add("member" + IntToStr(i));
    // They join the rows on their own a moment later, or at once when the list is looked at.
    ASSERT_TRUE(WaitFor([&] { return w->count() == 10001; }));
    EXPECT_EQ(w->item(0), first);   // the rows already shown stay as they were
    EXPECT_EQ(w->currentRow(), 0);
    EXPECT_EQ(w->item(1)->text(), "member0");
    EXPECT_EQ(w->item(10000)->text(), "member9999");
    // Any other change shows the list as it stands.
    list.Items.Delete(0);
    ASSERT_EQ(w->count(), 10000);
    EXPECT_EQ(w->item(0)->text(), "member0");
    list.Items.Clear();
    list.Items.Add("Bob");
    ASSERT_EQ(list.List()->count(), 1);
    EXPECT_EQ(w->item(0)->text(), "Bob");
    // A sorted list puts the new one in its place.
    list.SetSorted(true);
    list.Items.Add("ann");
    ASSERT_EQ(w->count(), 2);
    EXPECT_EQ(w->item(0)->text(), "ann");
}

// 8-bit text is the Windows Western code page in every widget, both ways; the five bytes that
// have no character there come back as they went in.
TEST_F(Controls, WidgetsShowAndTakeTextInTheWindowsCodePage)
{
    const String bytes = "5 \x80 \x93quoted\x94 \x96 \x85 caf\xe9 \x81\x8d\x8f\x90\x9d \x9f\xff";
    const QString shown = QString::fromUtf8("5 \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 "
                                            "\xe2\x80\xa6 caf\xc3\xa9 ") +
        QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D) + " " + QChar(0x178) + QChar(0xFF);
    TEdit edit(&form);
    edit.SetText(bytes);
    EXPECT_EQ(edit.Line()->text(), shown);
    EXPECT_EQ(edit.Text(), bytes);
    TMemo memo(&form);
    memo.Lines.Add(bytes);
    EXPECT_EQ(memo.Editor()->toPlainText(), shown);
    TListBox list(&form);
    list.Items.Add(bytes);
    EXPECT_EQ(list.List()->item(0)->text(), shown);
    // Typed: what the player types arrives as the code page's bytes.
    TMemo typed(&form);
    typed.Editor()->setFocus();
    TypeText(typed.Editor(), QString::fromUtf8("5 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x93 \xe2\x80\xa6 caf\xc3\xa9"));
    EXPECT_EQ(typed.Lines.Text(), "5 \x80 \x93q\x94 \x96 \x85 caf\xe9\r\n");
    // What the code page lacks is one '?' a character, even beyond the first plane.
    typed.Editor()->setPlainText(QString::fromUtf8("\xe3\x81\x82 \xf0\x9f\x98\x80 ") + QChar(0x80) + QChar(0x9E));
    EXPECT_EQ(typed.Lines[0], "? ? ??");
    // Each byte from the blank up, shown and read back, is itself.
    String all;
    for (int b = 0x20; b < 256; ++b)
        all += char(b);
    edit.SetText(all);
    EXPECT_EQ(edit.Text(), all);
}

TEST_F(Controls, SplitterDragResizesTheControlBesideItWithinMinSize)
{
    TPanel left(&form), right(&form);
    left.SetBounds(0, 0, 150, 300);
    left.SetAlign(alLeft);
    TSplitter split(&form);
    split.SetBounds(150, 0, 3, 300);
    split.SetAlign(alLeft);
    right.SetAlign(alClient);
    int moved = 0;
    split.OnMoved = [&](TObject*) { ++moved; };
    const struct {
        int x, width;
    } cases[] = {{200, 200}, {80, 80}, {-500, 30}, {1000, 400 - 3 - 30}};
    for (const auto& c : cases) {
        split.MoveTo(c.x);
        EXPECT_EQ(left.Width(), c.width) << c.x;
        EXPECT_EQ(split.Left(), c.width);
        EXPECT_EQ(right.Left(), c.width + 3);
    }
    EXPECT_EQ(moved, 4);
    // A real drag with the mouse: 20 pixels to the right.
    split.MoveTo(200);
    QTest::mousePress(split.Widget(), Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseRelease(split.Widget(), Qt::LeftButton, {}, QPoint(21, 10));
    EXPECT_EQ(left.Width(), 220);
    EXPECT_EQ(moved, 6);
}
