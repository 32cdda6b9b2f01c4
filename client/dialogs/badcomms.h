#pragma once
// The communication alert: shown after many failed connection attempts; its button starts the
// count of failures again.
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TForm3 : public TForm {
public:
    TForm3();

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TButton* Button1;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);

private:
    void CreateComponents();
};

extern TForm3* Form3;
