#pragma once
// The credits-used-up box: thanks the player at the end of a game played with the last credits
// and says where more can be bought.
#include "ui/forms.h"
#include "ui/stdctrls.h"

class Tmarketdialog : public TForm {
public:
    Tmarketdialog();

    TImage* Image1;
    TLabel* ThankT;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* OKBtn;

    void FormCreate(TObject* Sender);
    void OKBtnClick(TObject* Sender);

private:
    void CreateComponents();
};

// The picture at the window's top left, beside the program.
constexpr const char* kThanksPicture = "thanks.gif";

extern Tmarketdialog* marketdialog;
