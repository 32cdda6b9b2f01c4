/*
 * Builds the about box in code: a framed bevel with three labels for the name, version and notice,
 * and a default Close button. The window is made once into AboutDialog, and its button only hides
 * it, so the same object can be shown again.
 */
#include "about.h"

#include "dialogs.h"
#include "ui/screen.h"

TAboutDialog* AboutDialog = nullptr;

TAboutDialog::TAboutDialog()
{
    CreateComponents();
    Created();
}

void TAboutDialog::CreateComponents()
{
    Name = "AboutDialog";
    SetCaption("About KAVO Bingo");
    SetClientSize(336, 208);
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(false);
    SetFormStyle(fsStayOnTop);
    CenterOnScreen(*this);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetBounds(8, 8, 320, 157);
    Bevel1->SetShape(bsFrame);

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetBounds(24, 24, 288, 20);
    Label1->SetFontColor(clBlue);
    Label1->SetFontStyle(fsBold);
    Label1->SetFontSize(12);   // 16 pixels
    Label1->SetCaption("KAVO Bingo Client  for Win95/NT");

    Label2 = new TLabel(this);
    Label2->Name = "Label2";
    Label2->SetBounds(24, 56, 288, 13);
    Label2->SetCaption("Version  4.66 -February 2000");

    Label3 = new TLabel(this);
    Label3->Name = "Label3";
    Label3->SetAutoSize(false);
    Label3->SetBounds(16, 112, 304, 40);
    Label3->SetAlignment(taCenter);
    Label3->SetWordWrap(true);
    Label3->SetFontSize(7);
    Label3->SetCaption("Copyright \xA9 2000 the makers of KAVO Bingo. All rights reserved.\n"
                       "Copying or passing on this program without their permission is prohibited.");

    OKBtn = new TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetBounds(130, 175, 75, 25);
    OKBtn->SetCaption("Close");
    OKBtn->SetDefault(true);
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
}

void TAboutDialog::OKBtnClick(TObject*)
{
    // Hiding keeps the window in its global until DestroyDialogWindows frees it.
    Hide();
    // MainForm is null when the state is not also a form, and then the repaint is skipped.
    if (TForm* main = MainForm())
        main->Repaint();
}
