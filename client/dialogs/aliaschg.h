#pragma once
// The alias confirmation: tells the player the alias others see, and offers the web page where
// it is changed.
#include "ui/bevel.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TAliasConfirm : public TForm {
public:
    TAliasConfirm();

    TBevel* Bevel1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* OKBtn;
    TButton* CancelBtn;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void CancelBtnClick(TObject* Sender);

private:
    void CreateComponents();
};

extern TAliasConfirm* AliasConfirm;
