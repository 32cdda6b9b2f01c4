#pragma once
// The caller dialog: lists the caller voices the game site offers and installs the one chosen.
#include "soundsetform.h"

class Tgetcset : public TSoundSetForm {
public:
    Tgetcset();

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void ListBox1DblClick(TObject* Sender) override;
    void NMHTTP1Success(TObject* Sender) override;
    // Closing the window brings its Close button back (it hides while a package loads).
    void FormClose(TObject* Sender);
    void CloseButtonClick(TObject* Sender) override;
};

extern Tgetcset* getcset;
