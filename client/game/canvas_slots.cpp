// The card slots as a display: paging through the slots in play, the sales and the game layouts,
// the reaction to the window and the splitter, the buy controls of the current slot, the colour
// circles and the marker cursor.
#include "canvas.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "slotrules.h"
#include "ui/colordialog.h"
#include "ui/eproundbtn.h"
#include "ui/grids.h"

namespace {
// The current slot's panel sits at this left and top on the card area. Paging and resizing put the
// shown panel at kSlotTop before LayoutCards places it.
constexpr int kSlotLeft = 5;
constexpr int kSlotTop = 25;
// The cursor number that BingoMarker1Click gives every face grid; Shape6Click puts back crDefault.
constexpr int kMarkerCursor = 5;
}

// Each slot's card is index 1 of its panel. A slot with no panel or no card raises ERangeError, so
// callers stop there instead of using a null card.
BingoCard* TForm1::SlotCard(int k) const
{
    CardPanel1* panel = CardPanels[k];
    if (!panel || !panel->bingoCards[1])
        throw ERangeError();
    return panel->bingoCards[1];
}

// Walks from the slot's panel up through its parents to the form; any hidden one means the player
// cannot see the slot.
bool TForm1::SlotOnScreen(int k) const
{
    SlotCard(k);   // the range check
    for (const TControl* c = CardPanels[k]; c && c != this; c = c->Parent())
        if (!c->Visible())
            return false;
    return true;
}

// While a request is waiting the press only beeps. This shows no panel itself: HandleLoginReply
// lays the cards out after calling it.
void TForm1::iset1Click(TObject*)
{
    if (RequestBusy) {
        Beep();
        return;
    }
    HideCardPanels();
    CurrentCard = 1;
    CardLabel->SetCaption("1");
    UpdateBuyControls();
}

void TForm1::LeftCardClick(TObject*)
{
    if (RequestBusy) {
        Beep();
        return;
    }
    PlayFile("click.wav");
    HideCardPanels();
    // At slot 1 the press beeps, stays on slot 1 and hides the left arrow.
    if (CurrentCard > 1) {
        CurrentCard -= 1;
    } else {
        Beep();
        CurrentCard = 1;
        LeftCard->Hide();
    }
    CardLabel->SetCaption(IntToStr(CurrentCard));
    CardPanels[CurrentCard]->SetTop(kSlotTop);
    CardPanels[CurrentCard]->Show();
    // Both arrows follow the new slot: with CardsInPlay 3 and slot 2, both show.
    LeftCard->SetVisible(CurrentCard > 1);
    RightCard->SetVisible(CurrentCard < CardsInPlay);
    LayoutCards();
    UpdateBuyControls();
}

void TForm1::RightCardClick(TObject*)
{
    if (RequestBusy) {
        Beep();
        return;
    }
    PlayFile("click.wav");
    // Hides only the slots in play, from 1 to CardsInPlay.
    for (int k = 1; k <= CardsInPlay; ++k)
        CardPanels[k]->Hide();
    if (CurrentCard < CardsInPlay) {
        CurrentCard += 1;
        LeftCard->Show();
    } else {
        Beep();
        CurrentCard = CardsInPlay;
        RightCard->Hide();
    }
    CardLabel->SetCaption(IntToStr(CurrentCard));
    CardPanels[CurrentCard]->SetTop(kSlotTop);
    CardPanels[CurrentCard]->Show();
    LayoutCards();
    UpdateBuyControls();
    RightCard->SetVisible(CurrentCard < CardsInPlay);
}

void TForm1::LayoutCards()
{
    CardPanel1* current = CardPanels[CurrentCard];
    // During sales only the current slot shows, and only when the grid panel is visible.
    if (!GameRunning) {
        if (GridPanel1->Visible()) {
            current->SetBounds(kSlotLeft, kSlotTop, current->Width(), current->Height());
            current->Show();
        }
    } else {
        // Six faces side by side: three cards of two faces a row (not the slot count).
        GridPanel1->SetWidth(6 * (5 * CardCellWidth + 10));
        GridPanel1->Show();
        current->SetLeft(kSlotLeft);
        current->Show();
        const GameLayoutPlan plan = PlanGameLayout(CurrentCard, CardsInPlay, PlayPanel->Height(),
            MultiPanel->Width(), CardCellWidth, CardCellHeight);
        // A plan that beeps places nothing, so the panels keep their last bounds.
        if (plan.Beep) {
            Beep();
        } else {
            for (const SlotPlace& p : plan.Placed) {
                CardPanel1* slot = CardPanels[p.Slot];
                slot->SetBounds(p.Left, p.Top, slot->Width(), slot->Height());
                slot->Show();
            }
            // A HideFrom of 0 hides nothing; otherwise every slot from HideFrom to CardsInPlay is
            // hidden.
            if (plan.HideFrom > 0)
                for (int k = plan.HideFrom; k <= CardsInPlay; ++k)
                    CardPanels[k]->Hide();
        }
    }
    SetChatMemberColumns();
}

void TForm1::FormResize(TObject*)
{
    // Does nothing until CardsReady; afterwards any resize returns the player to slot 1.
    if (!CardsReady)
        return;
    FitCardColumnToChat();
    HideCardPanels();
    CurrentCard = 1;
    CardLabel->SetCaption("1");
    CardPanels[1]->SetTop(kSlotTop);
    CardPanels[1]->Show();
    LeftCard->Hide();
    RightCard->Show();
    LayoutCards();
    UpdateBuyControls();
    Refresh1Click(this);
}

void TForm1::Splitter2Moved(TObject*) { LayoutCards(); }

void TForm1::UpdateBuyControls()
{
    for (TControl* c : std::initializer_list<TControl*>{tbimage, tbtext, s1image, s1text, s2image, s3image, s4image})
        c->Hide();
    // Every buy control is hidden first, and then only those that fit the current slot's state are
    // shown again.
    if (CardBought)
        button4->Show();
    // A slot without a card throws here, which leaves the buy controls hidden.
    BingoCard* card = SlotCard(CurrentCard);
    if (BuyAllowed && !card->bought) {
        // Buy buys the slot the player sees: never one that the card area does not show.
        if (card->facesLoaded && SlotOnScreen(CurrentCard)) {
            tbimage->Show();
            tbtext->Show();
        }
        // The card-count buttons show only for an unbought slot while CardCountAllowed is set,
        // even when its faces are not loaded.
        if (CardCountAllowed)
            for (TControl* c : std::initializer_list<TControl*>{s1image, s1text, s2image, s3image, s4image})
                c->Show();
    }
    cardid1->SetCaption(TicketLabel(card->ticketCode));
}

void TForm1::dpresentMouseDown(TObject*, TMouseButton, int, int)
{
    // A cancelled dialog leaves the colour unchanged.
    if (ColorDialog1->Execute())
        SetDaubColor(ColorDialog1->Color);
}

void TForm1::adpresentMouseDown(TObject*, TMouseButton, int, int)
{
    if (ColorDialog1->Execute())
        SetAutoDaubColor(ColorDialog1->Color);
}

void TForm1::BingoMarker1Click(TObject*)
{
    // Covers faces 1 to 4 of every slot in play. A slot without a card throws partway, and the
    // grids set before it keep the cursor.
    for (int k = 1; k <= CardsInPlay; ++k)
        for (int face = 1; face <= 4; ++face)
            SlotCard(k)->FaceGrid(face)->SetCursor(kMarkerCursor);
}

void TForm1::Shape6Click(TObject*)
{
    for (int k = 1; k <= CardsInPlay; ++k)
        for (int face = 1; face <= 4; ++face)
            SlotCard(k)->FaceGrid(face)->SetCursor(crDefault);
}
