#include "cardpanel.h"

#include "cards/bcard.h"

CardPanel1::CardPanel1(TWinControl* owner) : TPanel(owner)
{
    SetColor(clNavy);
    BingoCard* card = new BingoCard(this);
    card->SetLeft(0);
    card->SetTop(0);
    card->SetBevels(bvNone, bvNone);
    card->BorderWidth = 0;
    bingoCards.Fill(nullptr);
    bingoCards[1] = card;
    Hide();
}

// The card and its controls are children of this panel and go with it.
CardPanel1::~CardPanel1() = default;
