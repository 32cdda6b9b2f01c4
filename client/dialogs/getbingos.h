#pragma once
// The shout dialog: lists the sets of bingo shouts the game site offers and installs the one
// chosen.
#include "soundsetform.h"

class Tgetbings : public TSoundSetForm {
public:
    Tgetbings();

    // The last list reply, for the number of shouts of the set chosen.
    String ListText;

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void ListBox1DblClick(TObject* Sender) override;
    void NMHTTP1Success(TObject* Sender) override;
};

extern Tgetbings* getbings;
