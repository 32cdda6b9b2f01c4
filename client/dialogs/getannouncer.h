#pragma once
// The announcer dialog: lists the announcer voices (the fixed game messages) the game site
// offers and installs the one chosen.
#include "soundsetform.h"

class Tgetaset : public TSoundSetForm {
public:
    Tgetaset();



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
