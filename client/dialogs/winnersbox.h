#pragma once
// The winners window: the names and the amount of the last game's winners over a backdrop
// picture, filled by the main window from the host's winners reply.
#include "ui/eplabel.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class Twinners : public TForm {
public:
    Twinners();

    TImage* winbackdrop;
    TepLabel* wc1;
    TepLabel* WC2;
    TepLabel* WC3;
    TepLabel* WC4;
    TepLabel* payout;
    TListBox* ListBox1;
    TLabel* memo2;

    // The game whose winners are asked for.
    String GameId;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);

private:
    void CreateComponents();
};

extern Twinners* winners;
