// The owner-drawn grid: its cell geometry, the draw handler on every repaint, the surface that
// keeps direct drawing, exposure, and the mouse.
#include "core/application.h"
#include "core/exceptions.h"
#include "ui/grids.h"
#include "ui/render.h"
#include "ui/stdctrls.h"

#include <QCoreApplication>
#include <QWidget>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <vector>

namespace {

// One call of the draw handler as the tests record it: the cell, the rectangle it was given and
// its draw state.
struct Drawn {
    int col, row;
    TRect rect;
    TGridDrawState state;
};

// Every test starts from a 3 by 2 grid with one fixed column, column widths 10, 20 and 30, and row
// heights 5 and 7. A one-pixel line follows each cell, so the cells cover x 0 to 62 and y 0 to 13
// of an 80 by 30 control.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetBounds(0, 0, 200, 100);
        // The control is larger than its 63 by 14 pixels of cells, so tests can probe the area
        // beyond the last column and row.
        grid.SetBounds(0, 0, 80, 30);
        grid.SetColCount(3);
        grid.SetRowCount(2);
        grid.SetFixedCols(1);
        grid.SetFixedRows(0);
        grid.SetColWidths(0, 10);
        grid.SetColWidths(1, 20);
        grid.SetColWidths(2, 30);
        grid.SetRowHeights(0, 5);
        grid.SetRowHeights(1, 7);
        // With no border the first cell starts at 0,0; the border test sets one and expects
        // everything shifted by a pixel.
        grid.SetBorderStyle(bsNone);
        // With default drawing off only the handler draws, so a repaint leaves whatever the canvas
        // already held.
        grid.DefaultDrawing = false;
        // Every handler call is logged, and each call must name the grid itself as sender.
        grid.OnDrawCell = [this](TObject* sender, int c, int r, const TRect& rect, TGridDrawState st) {
            EXPECT_EQ(sender, &grid);
            drawn.push_back({c, r, rect, st});
        };
        // Painting once and then clearing the log and the application's messages lets each test
        // count only the draws and errors it causes.
        RenderControl(grid);   // shows what the setters drew
        drawn.clear();
        App().ClearMessages();
    }
    TPanel host{nullptr};
    TDrawGrid grid{&host};
    std::vector<Drawn> drawn;
};

// Column 2 and row 1 make cell 2,1 current. Two passes show that a second repaint draws the same
// six cells as the first. Each rectangle stops before its line: column 1 starts at 10 + 1 = 11 and
// ends at 11 + 20 = 31.
TEST_F(GridTest, EveryRepaintDrawsEachCellOnceWithItsRectangleAndState)
{
    grid.SetCol(2);
    grid.SetRow(1);
    for (int pass = 1; pass <= 2; ++pass) {
        drawn.clear();
        grid.Repaint();
        ASSERT_EQ(drawn.size(), 6u) << pass;
        std::map<std::pair<int, int>, Drawn> byCell;
        for (const Drawn& d : drawn)
            EXPECT_TRUE(byCell.emplace(std::make_pair(d.col, d.row), d).second);
        EXPECT_EQ(byCell.at({0, 0}).rect, Rect(0, 0, 10, 5));
        EXPECT_EQ(byCell.at({1, 0}).rect, Rect(11, 0, 31, 5));
        EXPECT_EQ(byCell.at({2, 0}).rect, Rect(32, 0, 62, 5));
        EXPECT_EQ(byCell.at({2, 1}).rect, Rect(32, 6, 62, 13));
        // Column 0 is fixed, so its cells carry only gdFixed; cell 1,1 is neither fixed nor
        // current and has no state bits.
        EXPECT_EQ(byCell.at({0, 1}).state, TGridDrawState(gdFixed));
        EXPECT_EQ(byCell.at({1, 1}).state, 0u);
        EXPECT_TRUE(byCell.at({2, 1}).state & gdSelected);
    }
    // CellRect gives the same geometry outside a paint: column 1's x range with row 1's y range, 5
    // + 1 = 6 to 6 + 7 = 13.
    EXPECT_EQ(grid.CellRect(1, 1), Rect(11, 6, 31, 13));
}

TEST_F(GridTest, PaintingTheControlDrawsTheCellsToo)
{
    // A paint from the widget side also runs the handler for all six cells, not only Repaint.
    RenderControl(grid);
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(GridTest, ABorderMovesTheCellsInByOnePixel)
{
    // With bsSingle, column 0 spans 1 to 11 and row 0 spans 1 to 6, and MouseToCell shifts the
    // same way.
    grid.SetBorderStyle(bsSingle);
    EXPECT_EQ(grid.CellRect(0, 0), Rect(1, 1, 11, 6));
    int c, r;
    grid.MouseToCell(1, 1, c, r);
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
    QImage img = RenderControl(grid);
    // x 0 is the border itself, and y 15 lies below the last row, which now ends at 14, so the
    // black here comes from the border and not a grid line.
    EXPECT_EQ(PixelColor(img, 0, 15), clBlack);
}

// The line after a cell belongs to that cell: x 10 and y 5 are lines, yet they give cell 0,0. Past
// the last line (x 63, y 14), or left of the grid, the result is -1,-1.
TEST_F(GridTest, MouseToCellCountsALineWithTheCellBeforeIt)
{
    struct Case {
        int x, y, col, row;
    };
    for (const Case& k : std::vector<Case>{{0, 0, 0, 0}, {9, 4, 0, 0}, {10, 5, 0, 0}, {11, 6, 1, 1},
                                           {61, 12, 2, 1}, {62, 13, 2, 1}, {63, 0, -1, -1},
                                           {5, 14, -1, -1}, {-1, 0, -1, -1}}) {
        // Starting from 9 proves MouseToCell writes both outputs even when it finds no cell.
        int c = 9, r = 9;
        grid.MouseToCell(k.x, k.y, c, r);
        EXPECT_EQ(std::make_pair(c, r), std::make_pair(k.col, k.row)) << k.x << "," << k.y;
    }
}

TEST_F(GridTest, SizesAreRangeChecked)
{
    // With three columns and two rows, column 3 and row 2 are out of range, as is a negative
    // index.
    EXPECT_THROW(grid.ColWidths(3), ERangeError);
    EXPECT_THROW(grid.SetRowHeights(-1, 4), ERangeError);
    EXPECT_THROW(grid.CellRect(0, 2), ERangeError);
    // Setting the default width overrides the width SetUp gave column 2.
    grid.SetDefaultColWidth(12);
    EXPECT_EQ(grid.ColWidths(2), 12);
}

TEST_F(GridTest, DirectDrawingStaysThroughARepaintButNotAnExposure)
{
    grid.SetColor(clWhite);
    TCanvas& canvas = grid.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect(Rect(0, 0, 80, 30));
    // Point 15,2 lies in cell 1,0, which the handler never paints over.
    grid.Repaint();   // the handler draws nothing, and nothing is erased
    EXPECT_EQ(PixelColor(grid.Surface(), 15, 2), clRed);
    EXPECT_EQ(PixelColor(RenderControl(grid), 15, 2), clRed);
    // The next paint that no repaint asked for is an exposure: erased with the grid's colour.
    QImage exposed = RenderControl(grid);
    EXPECT_EQ(PixelColor(exposed, 15, 2), clWhite);
    EXPECT_EQ(PixelColor(exposed, 10, 2), clBlack);     // line beside a fixed cell
    EXPECT_EQ(PixelColor(exposed, 31, 2), clSilver);    // line between other cells
    EXPECT_EQ(PixelColor(exposed, 70, 20), clWhite);    // beyond the cells
}

// With default drawing on, each cell is filled before the handler runs: fixed cells with
// FixedColor, others with the grid's colour. The area beyond the cells is filled too, so the
// earlier red fill is covered everywhere.
TEST_F(GridTest, DefaultDrawingFillsCellsBeforeTheHandler)
{
    grid.DefaultDrawing = true;
    grid.SetColor(clLime);
    grid.FixedColor = clNavy;
    grid.Canvas().Brush.Color = clRed;
    grid.Canvas().FillRect(Rect(0, 0, 80, 30));
    grid.Repaint();
    QImage s = grid.Surface();
    EXPECT_EQ(PixelColor(s, 5, 2), clNavy);
    EXPECT_EQ(PixelColor(s, 15, 2), clLime);
    EXPECT_EQ(PixelColor(s, 70, 20), clLime);   // beyond the cells
}

TEST_F(GridTest, HandlerDrawsOnTheCanvasAtTheCell)
{
    grid.OnDrawCell = [this](TObject*, int c, int r, const TRect& rect, TGridDrawState) {
        grid.Canvas().Brush.Color = c == 1 && r == 1 ? clBlue : clWhite;
        grid.Canvas().FillRect(rect);
    };
    grid.Repaint();
    QImage s = grid.Surface();
    // Point 20,9 lies in cell 1,1 (x 11 to 31, y 6 to 13) and 20,2 in cell 1,0, so the handler's
    // rectangle and the canvas agree.
    EXPECT_EQ(PixelColor(s, 20, 9), clBlue);
    EXPECT_EQ(PixelColor(s, 20, 2), clWhite);
}

TEST_F(GridTest, AFailingHandlerEndsThatPaintInTheErrorBox)
{
    grid.OnDrawCell = [](TObject*, int c, int, const TRect&, TGridDrawState) {
        if (c == 1)
            throw ERangeError();
    };
    // The throw at column 1 ends this paint with one error message; the second Repaint adds
    // another, so one failure does not stop later paints.
    grid.Repaint();
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_EQ(App().LastError(), "Range check error");
    grid.Repaint();
    EXPECT_EQ(App().Messages().size(), 2u);
}

TEST_F(GridTest, AHiddenGridDrawsWhenItIsShown)
{
    // A hidden grid's Repaint calls no handler, and the first paint after Show draws all six
    // cells.
    grid.Hide();
    grid.Repaint();
    EXPECT_TRUE(drawn.empty());
    grid.Canvas().Brush.Color = clRed;
    grid.Canvas().FillRect(Rect(0, 0, 5, 5));   // direct drawing works hidden too
    EXPECT_EQ(PixelColor(grid.Surface(), 1, 1), clRed);
    grid.Show();
    RenderControl(grid);
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(GridTest, APressMakesTheCellCurrentAndRedrawsAfterTheHandler)
{
    std::vector<std::tuple<int, int, int>> downs;
    grid.OnMouseDown = [&](TObject*, TMouseButton b, int x, int y) {
        downs.emplace_back(int(b), x, y);
        drawn.clear();
    };
    // Point 40,8 is in cell 2,1. The handler clears the log, so the six draws counted afterwards
    // come from a redraw made after it ran.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 8), QPointF(40, 8), Qt::RightButton, Qt::RightButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(grid.Widget(), &press);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], std::make_tuple(int(mbRight), 40, 8));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(GridTest, TheSecondPressOfADoubleClickIsAPressToo)
{
    // The widget sees press, release, double click, release: the double click stands for the
    // second press, and reaches the press handler after the double-click handler.
    std::vector<String> events;
    grid.OnDblClick = [&](TObject*) { events.push_back("double"); };
    grid.OnMouseDown = [&](TObject*, TMouseButton b, int x, int y) {
        events.push_back("down " + IntToStr(int(b)) + " " + IntToStr(x) + "," + IntToStr(y));
    };
    QTest::mouseClick(grid.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 2));
    QTest::mouseDClick(grid.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    QTest::mouseRelease(grid.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    // The 0 in each entry is the left button as the handler formats it. Col and Row show that the
    // double click at 40,8 made cell 2,1 current.
    const std::vector<String> expected = {"down 0 15,2", "double", "down 0 40,8"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 1);
}

// A resize keeps the drawing where the old and new sizes overlap: 5,5 lies inside both 20 by 20
// and 40 by 10.
TEST(GridCanvas, FollowsTheSizeOfTheGridKeepingWhatWasDrawn)
{
    TDrawGrid grid(nullptr);
    grid.SetBounds(0, 0, 20, 20);
    grid.Canvas().Brush.Color = clRed;
    grid.Canvas().FillRect(Rect(0, 0, 20, 20));
    grid.SetBounds(0, 0, 40, 10);
    QImage s = grid.Surface();
    EXPECT_EQ(s.width(), 40);
    EXPECT_EQ(s.height(), 10);
    EXPECT_EQ(PixelColor(s, 5, 5), clRed);
}

}  // namespace
