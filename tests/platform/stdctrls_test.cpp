// The memo's key-up event and its appending, the list box's columns and the splitter's drag.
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

TEST_F(Controls, ListBoxColumnsFlowDownThenAcross)
{
    TListBox list(&form);
    list.SetBounds(0, 0, 244, 60);
    EXPECT_EQ(list.Columns(), 0);
    EXPECT_FALSE(list.List()->isWrapping());
    list.SetColumns(3);
    EXPECT_EQ(list.Columns(), 3);
    EXPECT_TRUE(list.List()->isWrapping());
    EXPECT_EQ(list.List()->flow(), QListView::TopToBottom);
    EXPECT_EQ(list.List()->gridSize().width(), 80);
    list.SetColumns(-2);
    EXPECT_EQ(list.Columns(), 0);
    EXPECT_FALSE(list.List()->isWrapping());
}

TEST_F(Controls, SplitterDragResizesItsLeftNeighbourWithinMinSize)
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
        int dx, width;
    } cases[] = {{50, 200}, {-120, 80}, {-500, 30}, {1000, 400 - 3 - 30}};
    for (const auto& c : cases) {
        split.DragBy(c.dx);
        EXPECT_EQ(left.Width(), c.width) << c.dx;
        EXPECT_EQ(split.Left(), c.width);
        EXPECT_EQ(right.Left(), c.width + 3);
    }
    EXPECT_EQ(moved, 4);
    // A real drag with the mouse.
    split.DragBy(200 - left.Width());
    QTest::mousePress(split.Widget(), Qt::LeftButton, {}, QPoint(1, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 10), split.Widget()->mapToGlobal(QPointF(21, 10)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(split.Widget(), &move);
    QTest::mouseRelease(split.Widget(), Qt::LeftButton, {}, QPoint(21, 10));
    EXPECT_EQ(left.Width(), 220);
    EXPECT_EQ(moved, 6);
}
