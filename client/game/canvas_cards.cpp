// The card slots of the main window: creation, the dauber settings and font sizes, and the
// board of called numbers drawn from the slots in play.
#include "canvas.h"

#include "board.h"
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/patterns.h"
#include "gametimings.h"
#include "langutils.h"
#include "ui/colordialog.h"
#include "ui/grids.h"

namespace {
// Builds the main window's card slots and keeps each slot's dauber colour, auto-daub flag and font
// sizes in step with the menu choices, while the board of called numbers is drawn and marked by
// free functions this file forwards to. Slots run from 1 to kCardSlots, and each slot's panel
// keeps its card at bingoCards[1], which CardOf fetches (null for a missing panel). The settings
// loops reach only slots 1 to CardsInPlay, and the font choices repaint through Refresh1Click.
BingoCard* CardOf(CardPanel1* p) { return p ? p->bingoCards[1] : nullptr; }
}

void TForm1::CreateCardPanels()
{
    for (int k = 1; k <= kCardSlots; ++k) {
        CardPanel1* panel = new CardPanel1(GridPanel1);
        CardPanels[k] = panel;
        BingoCard* card = CardOf(panel);
        card->ticketid->SetCaption(GetText(1600) + IntToStr(k));   // "Card "
        card->slotNumber = IntToStr(k);
        panel->SetAlign(alNone);
        CardCellHeight = card->cellHeight;
        CardCellWidth = card->cellWidth;
        // Room for two 5-cell rows plus padding: with 20-pixel cells the panel is 2*(5*20+5) = 210
        // wide and 210+12 = 222 high.
        panel->SetBounds(5, 25, 2 * (5 * CardCellWidth + 5), 2 * (5 * CardCellHeight + 5) + 12);
        panel->Hide();
        // Only the exact saved text "TRUE" turns auto-daub on.
        card->autoDaub = AutoDaubSetting == "TRUE";
    }
    CardCellHeight = CardOf(CardPanels[1])->cellHeight;
    CardCellWidth = CardOf(CardPanels[1])->cellWidth;
}

void TForm1::HideCardPanels()
{
    for (int k = 1; k <= kCardSlots; ++k)
        if (CardPanels[k])
            CardPanels[k]->Hide();
}

void TForm1::Refresh1Click(TObject*)
{
    for (int k = 1; k <= CardsInPlay; ++k)
        CardOf(CardPanels[k])->ClearGrids();
    board->Canvas().FillRect(Rect(0, 0, 266, 80));
    board->Repaint();
}

void TForm1::SetDaubColor(TColor c)
{
    dpresent->SetBrushColor(c);
    if (CardsReady)
        for (int k = 1; k <= CardsInPlay; ++k)
            CardOf(CardPanels[k])->daubColor = c;
}

void TForm1::SetAutoDaubColor(TColor c)
{
    adpresent->SetBrushColor(c);
    AutoDaubSetting = "TRUE";
    Autodauber->SetChecked(true);
    SaveDefaults();
    if (CardsReady)
        for (int k = 1; k <= CardsInPlay; ++k) {
            CardOf(CardPanels[k])->autoDaub = true;
            CardOf(CardPanels[k])->autoDaubColor = c;
        }
}

void TForm1::AutodauberClick(TObject*)
{
    // Checked() still holds the state from before the click. An unchecked box turns auto-daub on
    // in aqua, and a checked one turns it off.
    if (!Autodauber->Checked()) {
        SetAutoDaubColor(clAqua);
        return;
    }
    AutoDaubSetting = "FALSE";
    Autodauber->SetChecked(false);
    SaveDefaults();
    for (int k = 1; k <= CardsInPlay; ++k)
        CardOf(CardPanels[k])->autoDaub = false;
}

void TForm1::Small1Click(TObject*)
{
    BoardFontSize = 7;
    // The small size leaves freeFontSize as it was. Only Large1Click sets it.
    for (int k = 1; k <= CardsInPlay; ++k)
        CardOf(CardPanels[k])->numberFontSize = 10;
    Refresh1Click(this);
}

void TForm1::Large1Click(TObject*)
{
    BoardFontSize = 8;
    for (int k = 1; k <= CardsInPlay; ++k) {
        CardOf(CardPanels[k])->numberFontSize = 12;
        CardOf(CardPanels[k])->freeFontSize = 7;
    }
    Refresh1Click(this);
}

void TForm1::SetBoardCell(int letter, int index, int value) { ::SetBoardCell(*this, letter, index, value); }
void TForm1::MarkBoardNumber(int number) { ::MarkBoardNumber(*this, *board, number); }
void TForm1::ClearBoard() { ::ClearBoard(*this, *board); }

void TForm1::boardDrawCell(TObject*, int col, int row, const TRect&) { ::BoardDrawCell(*this, *board, col, row); }

void TForm1::SetPattern(const String& code)
{
    DecodePatternCode(*this, code);
    LoadPatternGrid(PatternGridPicture);
}
