#pragma once
// The shout dialog: lists the sets of bingo shouts the game site offers and installs the one
// chosen.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>

class Tgetbings : public TForm {
public:
    Tgetbings();

    TPanel* Panel1;
    TLabel* Label1;
    TLabel* Label2;
    TListBox* ListBox1;
    TProgressBar* ProgressBar1;
    TButton* CloseButton;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    // 1: the list was asked for; 2: a set was chosen, so the next success is its package.
    int FetchStage = 0;
    String SetName;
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
