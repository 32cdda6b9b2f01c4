/*
 * Records and draws the board of called numbers. Each call is written into the card of every slot
 * in play, and the grid shows the letters in column 0 and each number coloured by whether slot 1's
 * card holds it as called. MarkBoardNumber and ClearBoard write straight onto the grid's canvas,
 * while BoardDrawCell repaints a cell from the card state. An error raised by a card is kept and
 * raised only after every slot and the board have been written.
 */
#include "board.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "game/mainstate.h"

#include <exception>

namespace {
const char kLetters[] = "BINGO";
constexpr TColor kPlainColor = 0x808080;    // RGB 128, 128, 128
constexpr TColor kCalledColor = 0x00FFFF;   // RGB 255, 255, 0

BingoCard* SlotCard(MainWindowState& s, int slot)
{
    CardPanel1* panel = s.CardPanels[slot];
    return panel ? panel->bingoCards[1] : nullptr;
}

// With BoardRowHeight 17, column 3 starts at 16 * 3 + 2 = 50 and row 2 at 17 * 2 + 2 = 36.
int NumberLeft(const MainWindowState& s, int column) { return (s.BoardRowHeight - 1) * column + 2; }
int RowTop(const MainWindowState& s, int row) { return s.BoardRowHeight * row + 2; }
// The row of "I" starts two pixels further right than the other letters.
int LetterLeft(int row) { return row == 1 ? 4 : 2; }

void WriteNumber(MainWindowState& s, TCanvas& canvas, int row, int column)
{
    // With NumbersPerRow 15, row 2 and column 1 write 31; the product is taken in 64 bits.
    canvas.TextOut(NumberLeft(s, column), RowTop(s, row), IntToStr(int64_t(row) * s.NumbersPerRow + column));
}

void LetterStyle(MainWindowState& s, TCanvas& canvas)
{
    canvas.Font.Color = clRed;
    canvas.Font.Style = fsBold;
    canvas.Font.Name = "Arial";
    canvas.Font.Size = s.BoardFontSize + 1;
}
}

void SetUpBoardGrid(TDrawGrid& board)
{
    board.SetColCount(16);
    board.SetRowCount(5);
    board.SetDefaultColWidth(16);
    board.SetDefaultRowHeight(17);
    board.SetFixedCols(1);
    board.SetFixedRows(0);
    board.SetGridLineWidth(0);
    board.SetBorderStyle(bsNone);
    board.SetColor(clBlack);
    board.DefaultDrawing = false;
    board.Hide();
}

void SetBoardCell(MainWindowState& s, int letter, int index, int value)
{
    // Every slot in play gets the number, whatever another makes of it; the first error is
    // raised once all have it.
    std::exception_ptr first;
    for (int slot = 1; slot <= s.CardsInPlay; ++slot)
        if (BingoCard* card = SlotCard(s, slot)) {
            try {
                card->SetNumberCalled(letter, index, value);
            } catch (...) {
                // Only the first error is kept; any later one is dropped.
                if (!first)
                    first = std::current_exception();
            }
        }
    if (first)
        std::rethrow_exception(first);
}

void MarkBoardNumber(MainWindowState& s, TDrawGrid& board, int number)
{
    // Ball 16 gives row 1, column 1 (I16), and ball 15 gives row 0, column 15, so columns run from
    // 1 to 15.
    int row = (number - 1) / 15;
    int column = number - 15 * row;
    TCanvas& canvas = board.Canvas();
    canvas.Font.Color = kCalledColor;
    canvas.Font.Style = fsBold;
    std::exception_ptr cardError;
    try {
        SetBoardCell(s, row, column, 1);
    } catch (...) {
        cardError = std::current_exception();
    }
    // The number is written even when a card failed, so the board still shows the call; the error
    // is raised after the font is set back to plain.
    WriteNumber(s, canvas, row, column);
    canvas.Font.Color = kPlainColor;
    if (cardError)
        std::rethrow_exception(cardError);
}

void ClearBoard(MainWindowState& s, TDrawGrid& board)
{
    TCanvas& canvas = board.Canvas();
    for (int row = 0; row <= 4; ++row) {
        canvas.Font.Color = kPlainColor;
        canvas.Font.Style = 0;
        for (int column = 1; column <= 15; ++column) {
            SetBoardCell(s, row, column, 0);
            WriteNumber(s, canvas, row, column);
        }
    }
    LetterStyle(s, canvas);
    // The letters are drawn without filling the cell behind them.
    canvas.Brush.Style = bsClear;
    for (int row = 0; row <= 4; ++row)
        canvas.TextOut(LetterLeft(row), RowTop(s, row), String(1, kLetters[row]));
}

void BoardDrawCell(MainWindowState& s, TDrawGrid& board, int column, int row)
{
    TCanvas& canvas = board.Canvas();
    canvas.Font.Size = s.BoardFontSize + 1;
    if (column == 0) {
        LetterStyle(s, canvas);
        // The row is checked against 0..4 before it indexes kLetters.
        canvas.TextOut(LetterLeft(row), RowTop(s, row), String(1, kLetters[RangeCheck(row, 0, 4)]));
        return;
    }
    BingoCard* first = SlotCard(s, 1);
    // Only slot 1's card is read; with no card there, every number is drawn plain.
    bool called = first && first->IsNumberCalled(row, column) > 0;
    canvas.Font.Color = called ? kCalledColor : kPlainColor;
    canvas.Font.Style = called ? fsBold : 0;
    WriteNumber(s, canvas, row, column);
}
