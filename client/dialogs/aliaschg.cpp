#include "aliaschg.h"

#include "core/application.h"
#include "game/langutils.h"
#include "game/mainstate.h"
#include "game/webpage.h"
#include "ui/screen.h"

TAliasConfirm* AliasConfirm = nullptr;

TAliasConfirm::TAliasConfirm()
{
    CreateComponents();
    Created();
}

void TAliasConfirm::CreateComponents()
{
    Name = "AliasConfirm";
    SetCaption("Alias Confirmation Form");
    SetClientSize(453, 184);
    SetBorderStyle(bsDialog);
    SetBorderIcons(false);
    SetFormStyle(fsStayOnTop);
    CenterOnScreen(*this);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetBounds(8, 8, 437, 129);
    Bevel1->SetShape(bsFrame);

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetBounds(24, 20, 300, 13);
    Label1->SetCaption("Your current assigned alias is set to:");

    Label2 = new TLabel(this);
    Label2->Name = "Label2";
    Label2->SetBounds(24, 42, 300, 22);
    Label2->SetFontColor(clBlue);
    Label2->SetFontSize(14);   // 19 pixels

    Label3 = new TLabel(this);
    Label3->Name = "Label3";
    Label3->SetAutoSize(false);
    Label3->SetBounds(24, 84, 405, 40);
    Label3->SetWordWrap(true);
    Label3->SetCaption("Press 'Change My Alias' to change your alias to uniquely identify you to "
                       "other Pellora Players");

    OKBtn = new TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetBounds(88, 148, 130, 25);
    OKBtn->SetCaption("Change My Alias");
    OKBtn->SetDefault(true);
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };

    CancelBtn = new TButton(this);
    CancelBtn->Name = "CancelBtn";
    CancelBtn->SetBounds(236, 148, 130, 25);
    CancelBtn->SetCaption("Keep Existing Alias");
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject* s) { CancelBtnClick(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TAliasConfirm::FormCreate(TObject*)
{
    SetCaption(GetText(300));   // "Alias Confirmation Form"
    Label1->SetCaption(GetText(301));   // "Your current assigned alias is set to:"
    Label3->SetCaption(GetText(302));   // "Press 'Change My Alias' to change your alias to uniquely identify you to..."
    OKBtn->SetCaption(GetText(303));   // "Change My Alias"
    CancelBtn->SetCaption(GetText(304));   // "Keep Existing Alias"
}

void TAliasConfirm::FormShow(TObject*)
{
    if (MainState)
        Label2->SetCaption(MainState->Alias);
}

void TAliasConfirm::OKBtnClick(TObject*)
{
    // The site's address and the page are joined as they stand, no separator added.
    const String page = (MainState ? MainState->AdminUrl : String()) + "chalform.htm";
    // The client ends only when the browser has the page; an address that is no whole
    // web address is not opened (the player hears a beep) and the window stays.
    if (OpenWebPage(page))
        Application->Terminate();
}

void TAliasConfirm::CancelBtnClick(TObject*) { Close(); }
