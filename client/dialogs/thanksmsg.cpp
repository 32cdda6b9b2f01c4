#include "thanksmsg.h"

#include "game/langutils.h"

#include "core/exceptions.h"

Tmarketdialog* marketdialog = nullptr;

namespace {
TLabel* Paragraph(TWinControl* parent, const char* name, int top, int height, const String& text)
{
    auto* l = new TLabel(parent);
    l->Name = name;
    l->SetAutoSize(false);
    l->SetBounds(16, top, 316, height);
    l->SetWordWrap(true);
    l->SetCaption(text);
    return l;
}
}

Tmarketdialog::Tmarketdialog()
{
    CreateComponents();
    Created();
}

void Tmarketdialog::CreateComponents()
{
    Name = "marketdialog";
    SetCaption("THANKS");
    SetClientSize(348, 305);
    SetLeft(146);
    SetTop(110);
    SetBorderStyle(bsDialog);
    SetBorderIcons(false);
    SetFormStyle(fsStayOnTop);

    Image1 = new TImage(this);
    Image1->Name = "Image1";
    Image1->SetBounds(8, 8, 64, 64);
    // The window's picture comes with the program; without it the corner stays empty.
    try {
        Image1->LoadWhenNeeded(kThanksPicture);
    } catch (const Exception&) {
    }

    ThankT = new TLabel(this);
    ThankT->Name = "ThankT";
    ThankT->SetAutoSize(false);
    ThankT->SetBounds(80, 32, 260, 20);
    ThankT->SetAlignment(taCenter);
    ThankT->SetFontColor(clRed);
    ThankT->SetFontStyle(fsBold);
    ThankT->SetCaption("Thanks for Playing Pellora");

    Label1 = Paragraph(this, "Label1", 88, 64,
        "Your game credits have now been used up. You can buy more credits at any time on the "
        "account maintenance page of the Pellora web site, and then log in again to join the "
        "next game.");
    Label2 = Paragraph(this, "Label2", 160, 48,
        "If you need additional information please open a trouble ticket with our help desk and "
        "someone will get back to you shortly.");
    Label3 = Paragraph(this, "Label3", 216, 32,
        "Thanks again for choosing Pellora, We hope you enjoyed your session");

    OKBtn = new TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetBounds(137, 268, 75, 25);
    OKBtn->SetCaption("Close");
    OKBtn->SetDefault(true);
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void Tmarketdialog::FormCreate(TObject*)
{
    SetCaption(GetText(1000));   // "THANKS"
    ThankT->SetCaption(GetText(1001));   // "Thanks for Playing Pellora"
    Label1->SetCaption(GetText(1002));   // "Your game credits are now used up. You can buy more credits at any time..."
    Label2->SetCaption(GetText(1003));   // "If you need additional information please open a trouble ticket with our..."
    Label3->SetCaption(GetText(1004));   // "Thanks again for choosing Pellora, We hope you enjoyed your session"
}

void Tmarketdialog::OKBtnClick(TObject*) { Close(); }
