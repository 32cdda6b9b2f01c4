// The board of called numbers: where each call is recorded and how the board's canvas is left.
#include "core/application.h"
#include "game/board.h"

#include "cardslots.h"

#include <gtest/gtest.h>

namespace {

// The fixture's fields are built in declaration order, so deck, and with it deck.Host, exists
// before board is constructed on that host; swapping the two fields would hand board a host that
// is not yet built.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpBoardGrid(board); }
    TestCardSlots deck;
    TDrawGrid board{deck.Host.get()};
};

TEST_F(BoardTest, FormSettings)
{
    EXPECT_EQ(board.ColCount(), 16);
    EXPECT_EQ(board.RowCount(), 5);
    EXPECT_EQ(board.FixedCols(), 1);
    EXPECT_EQ(board.FixedRows(), 0);
    EXPECT_EQ(board.ColWidths(3), 16);
    EXPECT_EQ(board.RowHeights(4), 17);
    EXPECT_EQ(board.GridLineWidth(), 0);
    EXPECT_EQ(board.Color(), clBlack);
    EXPECT_FALSE(board.DefaultDrawing);
    EXPECT_FALSE(board.Visible());
}

TEST_F(BoardTest, EachCallIsRecordedInTheSlotsInPlay)
{
    struct Case {
        int number, letter, index;
    };
    // Each case pairs a ball with its letter row and index within that letter, 15 balls to a
    // letter: 44 falls in letter 2 (balls 31 to 45) at index 44 - 30 = 14. Only slots 1 to 6 are
    // expected to record the call; slots 7 to 10 stay at 0.
    for (const Case& c : {Case{1, 0, 1}, Case{15, 0, 15}, Case{16, 1, 1}, Case{44, 2, 14}, Case{75, 4, 15}}) {
        MarkBoardNumber(deck.State, board, c.number);
        for (int slot = 1; slot <= 10; ++slot)
            EXPECT_EQ(deck.Card(slot).IsNumberCalled(c.letter, c.index), slot <= 6 ? 1 : 0)
                << c.number << " slot " << slot;
    }
}

TEST_F(BoardTest, ClearBoardResetsTheSlotsInPlayOnly)
{
    for (int n = 1; n <= 75; ++n)
        MarkBoardNumber(deck.State, board, n);
    // Slot 7 is marked by hand because no call reaches it; the last check shows ClearBoard leaves
    // it alone.
    deck.Card(7).SetNumberCalled(2, 2, 1);
    ClearBoard(deck.State, board);
    for (int slot = 1; slot <= 6; ++slot)
        for (int l = 0; l <= 4; ++l)
            for (int i = 1; i <= 15; ++i)
                ASSERT_EQ(deck.Card(slot).IsNumberCalled(l, i), 0);
    EXPECT_EQ(deck.Card(7).IsNumberCalled(2, 2), 1);
}

TEST_F(BoardTest, ACallDaubsTheBoughtSlotsInPlay)
{
    BingoCard& card = deck.Card(3);
    card.cardCount = 1;
    card.LoadCards("3", "s");   // 1 in the top left cell
    card.bought = true;
    card.autoDaub = true;
    MarkBoardNumber(deck.State, board, 1);
    EXPECT_EQ(card.cellColor[1](0, 0), clAqua);
    EXPECT_EQ(card.cellMark[1](0, 0), 1);
}

TEST_F(BoardTest, NumbersOutsideTheBallsAreRefused)
{
    // Balls run 1 to 75, so 0 and 76 are refused; column 16 is refused because ColCount is 16,
    // which puts the last column at 15.
    EXPECT_THROW(MarkBoardNumber(deck.State, board, 0), ERangeError);
    EXPECT_THROW(MarkBoardNumber(deck.State, board, 76), ERangeError);
    EXPECT_THROW(SetBoardCell(deck.State, 0, 16, 1), ERangeError);
}

TEST_F(BoardTest, CanvasStylesAfterEachOperation)
{
    TCanvas& canvas = board.Canvas();
    // A call leaves the canvas gray and bold, and ClearBoard then leaves it red, size 9, with a
    // clear brush.
    MarkBoardNumber(deck.State, board, 5);
    EXPECT_EQ(canvas.Font.Color, clGray);
    EXPECT_EQ(canvas.Font.Style, TFontStyles(fsBold));

    ClearBoard(deck.State, board);
    EXPECT_EQ(canvas.Font.Color, clRed);
    EXPECT_EQ(canvas.Font.Size, 9);
    EXPECT_EQ(canvas.Brush.Style, bsClear);

    // The font size follows the card-font setting: one above BoardFontSize.
    deck.State.BoardFontSize = 7;
    BoardDrawCell(deck.State, board, 3, 1);
    EXPECT_EQ(canvas.Font.Size, 8);
    EXPECT_EQ(canvas.Font.Style, 0u);
    EXPECT_EQ(canvas.Font.Color, clGray);
    // Marking letter 1, index 3 in slot 1 turns cell (3, 1) into a called cell, drawn bold and
    // yellow. Column 0 is the fixed column, drawn red in Arial.
    deck.Card(1).SetNumberCalled(1, 3, 1);
    deck.State.BoardFontSize = 8;
    BoardDrawCell(deck.State, board, 3, 1);
    EXPECT_EQ(canvas.Font.Size, 9);
    EXPECT_EQ(canvas.Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(canvas.Font.Color, clYellow);
    BoardDrawCell(deck.State, board, 0, 1);
    EXPECT_EQ(canvas.Font.Color, clRed);
    EXPECT_EQ(canvas.Font.Name, "Arial");
}

}  // namespace
