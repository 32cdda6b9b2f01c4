#pragma once
// The shout dialog: lists the sets of bingo shouts the game site offers and installs the one
// chosen.
#include "soundsetform.h"

class Tgetbings : public TSoundSetForm {
public:
    Tgetbings();

    void FormCreate(TObject* Sender) override;
};

extern Tgetbings* getbings;
