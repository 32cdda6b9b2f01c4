/*
 * Builds and runs the card control of one slot. The constructor lays out four draw grids, the
 * ticket label and two page buttons, and binds each grid's paint and click handlers with its face
 * number fixed. The card rules are CardState's free functions: these methods call them first and
 * repaint after, because DrawCardCell paints only from cellColor, cellText and the settings, so a
 * change shows only once the grids are repainted. The page buttons and the win check reach the
 * main window through MainState, looked up at each call.
 */
#include "bcard.h"

#include "cards/wincheck.h"
#include "game/langutils.h"
#include "game/mainstate.h"

namespace {
// Added to 2 * H + textTop for the centre's "Free"; face 1 uses the smaller offset so its serial
// fits below at kSerialTop.
constexpr int kFirstFaceExtraTop = 1;   // "Free" on face 1 sits higher, to leave room for the serial
constexpr int kOtherFaceExtraTop = 3;
constexpr int kSerialTop = 12;
// Left offset inside a cell for a one-digit number; two digits use the card's own twoDigitLeft.
constexpr int kOneDigitLeft = 7;

bool GameRunning() { return MainState && MainState->GameRunning; }
}

BingoCard::BingoCard(TWinControl* owner) : TPanel(owner)
{
    SetColor(clBlue);
    const int W = cellWidth, H = cellHeight;
    // Two faces side by side plus margins, and 10 more in height for the row of buttons and label;
    // with the default 24 x 24 cells that is 258 x 268.
    SetBounds(Left(), Top(), 2 * (5 * W + 9), 2 * (5 * H + 9) + 10);

    TDrawGrid** grids[4] = {&Grid1, &Grid2, &Grid3, &Grid4};
    for (auto* g : grids)
        *g = new TDrawGrid(this);
    ticketid = new TLabel(this);
    rightbutton = new TButton(this);
    leftbutton = new TButton(this);

    TFont buttonFont = Font();
    buttonFont.Size = 8;
    buttonFont.Color = clWhite;
    buttonFont.Style = fsBold;
    // Just under the two stacked faces: 2 * (5 * 24 + 5) + 1 = 251 with default cells.
    const int buttonTop = 2 * (5 * H + 5) + 1;
    leftbutton->SetBounds(0, buttonTop, 20, 12);
    leftbutton->SetFont(buttonFont);
    leftbutton->SetCaption("<<");
    leftbutton->Show();
    // Bound late: the page buttons always reach the main window in place at the click.
    leftbutton->OnClick = [](TObject* sender) {
        if (MainState)
            MainState->LeftCardClick(sender);
    };
    // Placed from the right edge: 258 - 25 = 233 with default cells, leaving 5 px.
    rightbutton->SetBounds(2 * (5 * W + 9) - 25, buttonTop, 20, 12);
    rightbutton->SetFont(buttonFont);
    rightbutton->SetCaption(">>");
    rightbutton->Show();
    rightbutton->OnClick = [](TObject* sender) {
        if (MainState)
            MainState->RightCardClick(sender);
    };

    ticketid->SetBounds(4 * W + 3, 2 * (5 * H + 5), 80, 10);
    ticketid->SetColor(clWhite);
    TFont labelFont = ticketid->Font();
    labelFont.Size = 8;
    labelFont.Style = fsBold;
    labelFont.Color = clRed;
    ticketid->SetFont(labelFont);
    // The caption uses slotNumber as it stands when the control is built.
    ticketid->SetCaption(GetText(1600) + slotNumber + ")");   // "Card "
    ticketid->Show();

    // Faces 1 and 2 form the left column and 3 and 4 the right, 5 * W + 7 apart (127 px with 24-px
    // cells).
    const int left[4] = {0, 0, 5 * W + 7, 5 * W + 7};
    const int top[4] = {0, 5 * H + 7, 0, 5 * H + 7};
    for (int face = 1; face <= 4; ++face) {
        TDrawGrid* g = *grids[face - 1];
        g->Ctl3D = false;
        g->SetBounds(left[face - 1], top[face - 1], 5 * W + 4, 5 * H + 4);
        g->SetColCount(5);
        g->SetRowCount(5);
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        g->SetDefaultColWidth(W);
        g->SetDefaultRowHeight(H);
        g->SetBorderStyle(bsNone);
        g->SetGridLineWidth(1);
        // With default drawing off, DrawCardCell paints every cell, including its background.
        g->DefaultDrawing = false;
        g->SetFontStyle(fsBold);
        g->Show();
        // face is captured by value, so each grid's handler draws and clicks its own face.
        g->OnDrawCell = [this, face](TObject* s, int c, int r, const TRect& rect, TGridDrawState st) {
            DrawCardCell(face, s, c, r, rect, st);
        };
        g->OnMouseDown = [this, face](TObject* s, TMouseButton b, int x, int y) { CellMouseDown(face, s, b, x, y); };
    }

    Show();
    ClearCardFaces(*this);
}

BingoCard::~BingoCard() = default;

TDrawGrid* BingoCard::FaceGrid(int face) const
{
    switch (face) {
    case 1: return Grid1;
    case 2: return Grid2;
    case 3: return Grid3;
    case 4: return Grid4;
    default: throw ERangeError();
    }
}

void BingoCard::LoadCards(const String& faceText, const String& serial)
{
    // The text is stored before the grids are wiped, so the repaint inside ClearGrids already
    // shows the new numbers.
    LoadFaceText(*this, faceText, serial);
    ClearGrids();
    facesLoaded = true;
}

void BingoCard::MarkCell(TObject*, int face, int column, int row) { MarkCardCell(*this, face, column, row); }

void BingoCard::RefreshMarks()
{
    RefreshCardMarks(*this);
    RepaintGrids();
}

int BingoCard::IsNumberCalled(int letter, int index) const { return calledNumbers[letter][index]; }

void BingoCard::SetNumberCalled(int letter, int index, int value)
{
    calledNumbers[letter][index] = value;
    // A value of 0 or below is only stored; the marks are not recomputed.
    if (value > 0)
        RefreshMarks();
}

void BingoCard::ClearCards()
{
    ClearCardFaces(*this);
    Repaint();
    RepaintGrids();
}

void BingoCard::ClearGrids()
{
    for (int face = 1; face <= 4; ++face) {
        TDrawGrid* g = FaceGrid(face);
        TCanvas& canvas = g->Canvas();
        canvas.Brush.Color = clWhite;
        canvas.Brush.Style = bsSolid;
        // A fixed area, wider than a face of default cells (5 * 24 + 4 = 124 px).
        canvas.FillRect(Rect(0, 0, 150, 150));
        g->Repaint();
    }
}

int BingoCard::CheckWins(int cardOffset, char patternClass)
{
    // Checked before MainState, so a slot that was not bought returns 0 even with no main window.
    if (!bought)
        return 0;
    if (!MainState)
        throw Exception("No main window for the win check");
    int result = CheckFaceWins(*this, *MainState, cardOffset, patternClass);
    // Refreshed after the check so cells turned clRed are repainted.
    RefreshMarks();
    return result;
}

void BingoCard::RepaintGrids()
{
    for (int face = 1; face <= 4; ++face)
        FaceGrid(face)->Repaint();
}

void BingoCard::DrawCardCell(int face, TObject*, int c, int r, const TRect&, TGridDrawState)
{
    const int W = cellWidth, H = cellHeight;
    TColor color = cellColor[face](c, r);
    const String& text = cellText[face](c, r);
    TCanvas& canvas = FaceGrid(face)->Canvas();

    if (color != clWhite) {
        TColor keep = canvas.Brush.Color;
        canvas.Brush.Color = color;
        canvas.Pen.Color = clSilver;
        // Each cell is W + 1 wide with its grid line; the daub is inset, e.g. column 1 with 24-px
        // cells spans x 25 to 46.
        canvas.Ellipse((W + 1) * c + 1, (H + 1) * r + 1, (W + 1) * c + W - 2, (H + 1) * r + H - 2);
        canvas.Brush.Color = keep;
    }
    canvas.Font.Name = "Arial";
    canvas.Font.Style = fsBold;
    canvas.Brush.Style = bsClear;
    // Black on a bought slot; otherwise silver while a game runs and gray when none does.
    canvas.Font.Color = bought ? clBlack : GameRunning() ? clSilver : clGray;

    if (c == 2 && r == 2) {
        canvas.Font.Size = freeFontSize;
        const int x = 2 * (W + 1) + 3;
        // Drawn at a fixed x; the centre's own text (kFreeCell) is drawn, not cellText.
        canvas.TextOut(x, 2 * H + textTop + (face == 1 ? kFirstFaceExtraTop : kOtherFaceExtraTop), kFreeCell);
        if (face == 1) {
            canvas.Font.Size = freeFontSize - 1;
            canvas.TextOut(x, 2 * H + textTop + kSerialTop, cardSerial);
        }
    } else {
        canvas.Font.Size = numberFontSize;
        if (!text.empty()) {
            int n = StrToInt(text);
            // StrToInt assumes cellText holds a decimal number, as LoadFaceText writes it.
            int x = (W + 1) * c + (n >= 10 ? twoDigitLeft : kOneDigitLeft);
            canvas.TextOut(x, (H + 1) * r + textTop, text);
        }
    }
    canvas.Brush.Style = bsSolid;
}

void BingoCard::CellMouseDown(int face, TObject* Sender, TMouseButton, int x, int y)
{
    if (!bought)
        return;
    int column, row;
    FaceGrid(face)->MouseToCell(x, y, column, row);
    // MouseToCell gives a negative column or row for a point outside every cell.
    if (column < 0 || row < 0)
        return;   // on no cell (the grid's edge)
    MarkCell(Sender, face, column, row);
}
