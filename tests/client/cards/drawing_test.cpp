// What a card slot and the board of called numbers look like, read back from offscreen images.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/patterns.h"
#include "game/board.h"
#include "ui/render.h"

#include "cardslots.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Near {
    TColor color;
    int tolerance;
    bool operator()(TColor c) const
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(c >> shift & 0xFF) - int(color >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    }
};

// Pixels of a rectangle (right and bottom excluded) that pass a test.
template <typename Pred>
int Count(const QImage& img, const TRect& r, Pred pred)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += pred(PixelColor(img, x, y)) ? 1 : 0;
    return n;
}

int CountNear(const QImage& img, const TRect& r, TColor c, int tolerance = 24)
{
    return Count(img, r, Near{c, tolerance});
}

// Inside of cell (c, r) of a face grid placed at (gx, gy) in the image, the grid lines excluded.
TRect CellArea(int gx, int gy, int c, int r) { return Rect(gx + 25 * c, gy + 25 * r, gx + 25 * c + 24, gy + 25 * r + 24); }

constexpr int kFace1X = 0, kFace1Y = 0, kFace2X = 0, kFace2Y = 127, kFace3X = 127, kFace3Y = 0;

class SlotDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel->Show();
        card.cardCount = 2;
        card.LoadCards(SequentialFaces(2), "SER-42");
    }
    QImage Render() { return RenderControl(*panel); }

    TestCardSlots deck;
    CardPanel1* panel = deck.State.CardPanels[1];
    BingoCard& card = deck.Card(1);
};

TEST_F(SlotDrawing, WhiteCellsSilverLinesOnTheBlueCard)
{
    QImage img = Render();
    ASSERT_EQ(img.width(), 250);
    EXPECT_EQ(PixelColor(img, 25 + 1, 25 + 1), clWhite);        // corner of cell (1, 1)
    EXPECT_EQ(PixelColor(img, 24, 10), clSilver);               // line after column 0
    EXPECT_EQ(PixelColor(img, 10, 49), clSilver);               // line after row 1
    EXPECT_EQ(PixelColor(img, 125, 10), clBlue);                // card between faces 1 and 3
    EXPECT_EQ(PixelColor(img, 10, 125), clBlue);                // card between faces 1 and 2
    EXPECT_EQ(CountNear(img, CellArea(kFace1X, kFace1Y, 3, 3), clWhite, 0) > 200, true);
}

TEST_F(SlotDrawing, NumberColourFollowsPurchaseAndGame)
{
    const TRect cell = CellArea(kFace1X, kFace1Y, 1, 3);   // 9
    QImage idle = Render();
    EXPECT_GT(CountNear(idle, cell, clGray, 16), 0);
    EXPECT_EQ(CountNear(idle, cell, clBlack, 40), 0);

    deck.State.GameRunning = true;
    card.ClearGrids();
    QImage running = Render();
    EXPECT_GT(CountNear(running, cell, clSilver, 16), 0);
    EXPECT_EQ(CountNear(running, cell, clGray, 16), 0);

    card.bought = true;
    card.ClearGrids();
    QImage bought = Render();
    EXPECT_GT(CountNear(bought, cell, clBlack, 40), 0);
}

TEST_F(SlotDrawing, DaubsAreEllipsesInTheirColourWithTheNumberOverThem)
{
    card.bought = true;
    card.daubColor = clLime;
    card.autoDaub = true;
    card.SetNumberCalled(0, 7, 1);         // auto daub of 7: cell (1, 1)
    card.MarkCell(nullptr, 1, 0, 0);       // 1 not called: stays white
    card.SetNumberCalled(0, 2, 1);
    card.MarkCell(nullptr, 1, 0, 1);       // 2 by hand: lime
    card.RefreshMarks();
    QImage img = Render();

    const TRect aqua = CellArea(kFace1X, kFace1Y, 1, 1);
    EXPECT_GT(CountNear(img, aqua, clAqua, 0), 150);
    EXPECT_GT(CountNear(img, aqua, clBlack, 40), 0);           // the number on the daub
    EXPECT_GT(CountNear(img, aqua, clSilver, 0), 20);          // the ellipse's outline
    EXPECT_EQ(PixelColor(img, 25 + 1, 25 + 1), clWhite);       // the ellipse leaves the corner
    EXPECT_GT(CountNear(img, CellArea(kFace1X, kFace1Y, 0, 1), clLime, 0), 150);
    EXPECT_EQ(CountNear(img, CellArea(kFace1X, kFace1Y, 0, 0), clLime, 0), 0);
    EXPECT_EQ(CountNear(img, CellArea(kFace1X, kFace1Y, 0, 0), clAqua, 0), 0);
    // The centre of every face, in use or not, is daubed automatically.
    EXPECT_GT(CountNear(img, CellArea(kFace3X, kFace3Y, 2, 2), clAqua, 0), 150);
}

TEST_F(SlotDrawing, WinningCellsAreRed)
{
    card.bought = true;
    for (int n = 1; n <= 5; ++n)
        card.SetNumberCalled(0, n, 1);
    deck.State.PatternDigits[1] = 1;
    ASSERT_EQ(card.CheckWins(0, 'A'), 1);
    QImage img = Render();
    for (int r = 0; r < 5; ++r)
        EXPECT_GT(CountNear(img, CellArea(kFace1X, kFace1Y, 0, r), clRed, 0), 150) << r;
    EXPECT_EQ(CountNear(img, CellArea(kFace1X, kFace1Y, 1, 0), clRed, 0), 0);
    EXPECT_EQ(CountNear(img, CellArea(kFace2X, kFace2Y, 0, 0), clRed, 0), 0);
}

TEST_F(SlotDrawing, FacesNotInUseShowOnlyFreeAndFaceOneCarriesTheSerial)
{
    QImage img = Render();
    auto ink = [](TColor c) { return c != clWhite; };
    // Face 3 is not in use: an empty cell, "Free" in the centre.
    EXPECT_EQ(Count(img, CellArea(kFace3X, kFace3Y, 0, 0), ink), 0);
    EXPECT_GT(Count(img, CellArea(kFace3X, kFace3Y, 2, 2), ink), 10);
    // Face 2 is in use: numbers.
    EXPECT_GT(Count(img, CellArea(kFace2X, kFace2Y, 0, 0), ink), 10);
    // The serial under "Free" on face 1 only.
    const TRect below1 = Rect(kFace1X + 52, kFace1Y + 66, kFace1X + 74, kFace1Y + 73);
    const TRect below2 = Rect(kFace2X + 52, kFace2Y + 66, kFace2X + 74, kFace2Y + 73);
    EXPECT_GT(Count(img, below1, ink), 5);
    EXPECT_EQ(Count(img, below2, ink), 0);
}

TEST_F(SlotDrawing, AfterClearCardsTheNextPaintStillShowsFreeAndTheSerial)
{
    card.ClearCards();
    card.ClearGrids();
    QImage img = Render();
    auto ink = [](TColor c) { return c != clWhite; };
    EXPECT_EQ(Count(img, CellArea(kFace1X, kFace1Y, 0, 0), ink), 0);
    EXPECT_GT(Count(img, CellArea(kFace1X, kFace1Y, 2, 2), ink), 10);
    EXPECT_GT(Count(img, Rect(52, 66, 74, 73), ink), 5);
}

// First row and column holding ink in a rectangle, relative to its corner; -1 when blank.
std::pair<int, int> FirstInk(const QImage& img, const TRect& r, TColor background)
{
    int top = -1, left = -1;
    for (int y = r.Top; y < r.Bottom && top < 0; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelColor(img, x, y) != background) {
                top = y - r.Top;
                break;
            }
    for (int x = r.Left; x < r.Right && left < 0; ++x)
        for (int y = r.Top; y < r.Bottom; ++y)
            if (PixelColor(img, x, y) != background) {
                left = x - r.Left;
                break;
            }
    return {left, top};
}

TEST_F(SlotDrawing, TextPlacesFollowTheCellAndTheFace)
{
    QImage img = Render();
    // "1" stands 7 pixels into its cell, "11" twoDigitLeft (3) pixels: same first glyph, 4 apart.
    auto one = FirstInk(img, CellArea(kFace1X, kFace1Y, 0, 0), clWhite);
    auto eleven = FirstInk(img, CellArea(kFace1X, kFace1Y, 2, 0), clWhite);
    EXPECT_EQ(one.first - eleven.first, 4);
    EXPECT_EQ(one.second, eleven.second);
    // "Free" on face 1 stands two pixels higher than on the other faces.
    auto free1 = FirstInk(img, CellArea(kFace1X, kFace1Y, 2, 2), clWhite);
    auto free2 = FirstInk(img, CellArea(kFace2X, kFace2Y, 2, 2), clWhite);
    auto free3 = FirstInk(img, CellArea(kFace3X, kFace3Y, 2, 2), clWhite);
    EXPECT_EQ(free2.second - free1.second, 2);
    EXPECT_EQ(free3.second, free2.second);
    EXPECT_EQ(free1.first, free2.first);
}

TEST_F(SlotDrawing, AnUndaubedCellKeepsItsOldEllipseUntilTheGridsAreWiped)
{
    card.bought = true;
    card.SetNumberCalled(0, 7, 1);
    card.MarkCell(nullptr, 1, 1, 1);
    card.RefreshMarks();
    const TRect cell = CellArea(0, 0, 1, 1);
    EXPECT_GT(CountNear(card.Grid1->Surface(), cell, clBlue, 0), 150);
    card.SetNumberCalled(0, 7, 0);
    card.RefreshMarks();   // white again; the handler draws no ellipse and erases nothing
    ASSERT_EQ(card.cellColor[1](1, 1), clWhite);
    EXPECT_GT(CountNear(card.Grid1->Surface(), cell, clBlue, 0), 150);
    card.ClearGrids();
    EXPECT_EQ(CountNear(card.Grid1->Surface(), cell, clBlue, 0), 0);
    EXPECT_GT(CountNear(card.Grid1->Surface(), cell, clWhite, 0), 200);
}

// ---- the board

class BoardDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpBoardGrid(board);
        board.SetBounds(0, 0, 266, 85);
        board.Canvas().Font.Name = "Arial";
        board.OnDrawCell = [this](TObject*, int c, int r, const TRect&, TGridDrawState) {
            BoardDrawCell(deck.State, board, c, r);
        };
        board.Show();
        ClearBoard(deck.State, board);
    }
    // Where number n is written: its cell on the 16-pixel column pitch.
    TRect NumberArea(int n)
    {
        int r = (n - 1) / 15, c = n - 15 * r;
        return Rect(16 * c, 17 * r, 16 * c + 16, 17 * r + 17);
    }

    TestCardSlots deck;
    TDrawGrid board{deck.Host.get()};
};

// The ink of text on black, in hundredths of a fully covered pixel, for text of a colour whose
// brightest channel is full: the measure of a stroke's weight whatever its colour. Summing the
// coverage, not counting pixels above a threshold, keeps it steady across hinting and edges.
int Ink(const QImage& img, const TRect& r, int full)
{
    int sum = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            TColor c = PixelColor(img, x, y);
            sum += std::max({int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)});
        }
    return sum * 100 / full;
}

TEST_F(BoardDrawing, BlackBoardRedLettersGrayNumbers)
{
    QImage img = RenderControl(board);
    EXPECT_EQ(PixelColor(img, 262, 40), clBlack);
    EXPECT_GT(CountNear(img, NumberArea(37), clBlack, 0), 150);
    EXPECT_GT(CountNear(img, NumberArea(37), clGray, 16), 0);
    EXPECT_EQ(CountNear(img, NumberArea(37), clYellow, 40), 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(CountNear(img, Rect(0, 17 * row, 16, 17 * row + 17), clRed, 40), 0) << row;
}

TEST_F(BoardDrawing, CalledNumbersAreBoldYellowOnTheSpotAndAfterARepaint)
{
    QImage before = RenderControl(board);
    MarkBoardNumber(deck.State, board, 12);
    MarkBoardNumber(deck.State, board, 75);
    // Written straight onto the board.
    QImage surface = board.Surface();
    EXPECT_GT(CountNear(surface, NumberArea(12), clYellow, 40), 0);
    EXPECT_GT(CountNear(surface, NumberArea(75), clYellow, 40), 0);
    // And drawn again from slot 1's table when the board repaints.
    QImage after = RenderControl(board);
    EXPECT_GT(CountNear(after, NumberArea(12), clYellow, 40), 0);
    EXPECT_EQ(CountNear(after, NumberArea(12), clGray, 16), 0);
    EXPECT_EQ(CountNear(after, NumberArea(13), clYellow, 40), 0);
    EXPECT_GT(Ink(after, NumberArea(12), 255), Ink(before, NumberArea(12), 128) * 5 / 4);   // bold

    ClearBoard(deck.State, board);
    QImage cleared = RenderControl(board);
    EXPECT_EQ(CountNear(cleared, NumberArea(12), clYellow, 40), 0);
    EXPECT_GT(CountNear(cleared, NumberArea(12), clGray, 16), 0);
}

TEST_F(BoardDrawing, TheBoardReadsSlotOneOnly)
{
    deck.Card(2).SetNumberCalled(0, 3, 1);
    QImage img = RenderControl(board);
    EXPECT_EQ(CountNear(img, NumberArea(3), clYellow, 40), 0);
    deck.Card(1).SetNumberCalled(0, 3, 1);
    img = RenderControl(board);
    EXPECT_GT(CountNear(img, NumberArea(3), clYellow, 40), 0);
}

}  // namespace
