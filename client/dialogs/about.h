#pragma once
// The about box: the program's name, version and legal notice.
#include "ui/bevel.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TAboutDialog : public TForm {
public:
    TAboutDialog();

    TBevel* Bevel1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* OKBtn;

    void OKBtnClick(TObject* Sender);

private:
    void CreateComponents();
};

extern TAboutDialog* AboutDialog;
