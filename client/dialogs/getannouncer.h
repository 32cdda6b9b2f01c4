#pragma once
// The announcer dialog: lists the announcer voices (the fixed game messages) the game site
// offers and installs the one chosen.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>

class Tgetaset : public TForm {
public:
    Tgetaset();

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

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void ListBox1DblClick(TObject* Sender);
    void NMHTTP1Success(TObject* Sender);
    void NMHTTP1PacketRecvd(TObject* Sender);
    void NMHTTP1ConnectionFailed(TObject* Sender);
    void NMHTTP1InvalidHost(TObject* Sender);
    void NMHTTP1Failure(TObject* Sender);
    void CloseButtonClick(TObject* Sender);

private:
    void CreateComponents();
};

extern Tgetaset* getaset;
