#pragma once
// The card control of one card slot: up to four 5 x 5 faces in a 2 x 2 arrangement of draw grids,
// the ticket label and the two page buttons under them. The faces' numbers, daubs and marks and the
// called-number table are the CardState it carries; the main window reads and writes those fields
// and the controls directly.
#include "cards/cardstate.h"
#include "ui/grids.h"
#include "ui/stdctrls.h"

class BingoCard : public TPanel, public CardState {
public:
    explicit BingoCard(TWinControl* owner);
    ~BingoCard() override;

    TDrawGrid* Grid1;   // face 1, top left
    TDrawGrid* Grid2;   // face 2, bottom left
    TDrawGrid* Grid3;   // face 3, top right
    TDrawGrid* Grid4;   // face 4, bottom right
    TLabel* ticketid;
    TButton* rightbutton;   // ">>": the main window's RightCardClick
    TButton* leftbutton;    // "<<": the main window's LeftCardClick

    // The grid of face 1..4 (ERangeError otherwise).
    TDrawGrid* FaceGrid(int face) const;

    // Fills the faces from the host's face text (cardCount faces, face 1 always) and stores the
    // serial; then wipes and redraws the grids.
    void LoadCards(const String& faceText, const String& serial);
    // Daubs one cell when its number has been called (the centre always). Sender is passed on.
    void MarkCell(TObject* Sender, int face, int column, int row);
    // Brings the marks of a bought slot up to date, daubs automatically when that is on, and
    // repaints the four grids.
    void RefreshMarks();
    int IsNumberCalled(int letter, int index) const;
    // Stores value for the ball; a value above 0 also refreshes the marks.
    void SetNumberCalled(int letter, int index, int value);
    // Empties the slot for the next game; serial, count, called table and settings stay.
    void ClearCards();
    // Wipes the four grids white and redraws every cell.
    void ClearGrids();
    // The number of winning faces of a bought slot against the main window's pattern fields;
    // the winning cells turn clRed.
    int CheckWins(int cardOffset, char patternClass);

    // The grids' handlers, bound with the face number fixed.
    void DrawCardCell(int face, TObject* Sender, int column, int row, const TRect& rect, TGridDrawState state);
    void CellMouseDown(int face, TObject* Sender, TMouseButton button, int x, int y);

private:
    void RepaintGrids();
};
