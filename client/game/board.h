#pragma once
// The board of called numbers: 75 numbers in five rows headed B, I, N, G, O on the main window's
// `board` grid (16 columns, 5 rows, column 0 the letters). The called state is kept by the card
// slots in play; the board writes each call into them and reads slot 1's table when it repaints.
//
// The main window binds these with one call each:
//   void TForm1::SetBoardCell(int l, int i, int v) { ::SetBoardCell(*this, l, i, v); }
//   void TForm1::MarkBoardNumber(int n) { ::MarkBoardNumber(*this, *board, n); }
//   void TForm1::ClearBoard() { ::ClearBoard(*this, *board); }
//   board->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rc, TGridDrawState st) {
//       ::BoardDrawCell(*this, *board, c, r); };
#include "ui/grids.h"

struct MainWindowState;

// The form's settings of the board grid (hidden, black, owner-drawn, no lines, no border).
void SetUpBoardGrid(TDrawGrid& board);

// SetNumberCalled(letter, index, value) on the card of slots 1 to CardsInPlay, in slot order.
void SetBoardCell(MainWindowState& s, int letter, int index, int value);
// Records ball n (1..75) in the slots in play and writes it bold yellow straight onto the board.
void MarkBoardNumber(MainWindowState& s, TDrawGrid& board, int number);
// Records all 75 numbers as not called and writes the board unmarked with its letters.
void ClearBoard(MainWindowState& s, TDrawGrid& board);
// The board's OnDrawCell: the letter of the row in column 0, else the number in its style.
void BoardDrawCell(MainWindowState& s, TDrawGrid& board, int column, int row);
