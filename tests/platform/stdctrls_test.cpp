// The memo's key-up event and its appending, and the splitter's drag.
#include "core/application.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <QListWidget>
#include <QPlainTextEdit>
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
