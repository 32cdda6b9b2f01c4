#pragma once
// The holder of one card slot: a hidden panel carrying the slot's card control. The main window
// sizes, places and shows it.
#include "core/checked.h"
#include "ui/stdctrls.h"

class BingoCard;

class CardPanel1 : public TPanel {
public:
    explicit CardPanel1(TWinControl* owner);
    ~CardPanel1() override;

    // Only entry 1 is ever created; the others stay empty.
    CheckedArray<BingoCard*, 1, 4> bingoCards;
};
