#pragma once
// The shout dialog: lists the sets of bingo shouts the game site offers and installs the one
// chosen.
#include "soundsetform.h"

class Tgetbings : public TSoundSetForm {
public:
    Tgetbings();


    // The last list reply, kept for the number of shouts of the set chosen.
    String ListText;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void ListBox1DblClick(TObject* Sender);
    void NMHTTP1Success(TObject* Sender);
    void NMHTTP1PacketRecvd(TObject* Sender);
    void CloseButtonClick(TObject* Sender);

private:
    void CreateComponents();
};

extern Tgetbings* getbings;
