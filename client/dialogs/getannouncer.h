#pragma once
// The announcer dialog: lists the announcer voices (the fixed game messages) the game site
// offers and installs the one chosen.
#include "soundsetform.h"

class Tgetaset : public TSoundSetForm {
public:
    Tgetaset();

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void ListBox1DblClick(TObject* Sender) override;
    void NMHTTP1Success(TObject* Sender) override;
};

extern Tgetaset* getaset;
