// Skins, the site's pages and the small menu handlers of the main window.
#include "canvas.h"

#include "core/application.h"
#include "dialogs/about.h"
#include "ui/epimage.h"
#include "ui/eproundbtn.h"
#include "webpage.h"

// The pictures come from "skins\" of the program folder. Each control loads its own file, so a
// missing file stops here with the error: what was loaded before keeps the new picture, the rest
// and the button colour stay as they were.
void TForm1::ApplySkin(const String& top, const String& back, const String& arrow, TColor color)
{
    const String topFile = "skins\\" + top + ".bmp";
    for (TepImage* frame : {TopPanel, SidePanel, BottomPanel})
        frame->LoadFromFile(topFile);
    const String backFile = "skins\\" + back + ".bmp";
    for (TepImage* frame : {GridBackground, GameBackground, BingoBackground})
        frame->LoadFromFile(backFile);
    LeftCard->LoadFromFile("skins\\" + arrow + "1.gif");
    RightCard->LoadFromFile("skins\\" + arrow + "2.gif");
    for (TControl* c : std::initializer_list<TControl*>{TopPanel, SidePanel, BottomPanel, GridBackground,
             GameBackground, BingoBackground, LeftCard, RightCard})
        c->Repaint();
    for (TepEfRndBtn* b : {button4, tbimage, s1image, s2image, s3image, s4image})
        b->SetColor(color);
}

// The chosen skin is not kept: every start begins with the default one.
void TForm1::logo1Click(TObject*) { ApplySkin("default", "logo", "maroonarrow", clMaroon); }
void TForm1::Woody1Click(TObject*) { ApplySkin("planks", "planks", "maroonarrow", clMaroon); }
void TForm1::Blue1Click(TObject*) { ApplySkin("blue", "splash1", "tealarrow", clTeal); }
void TForm1::Green1Click(TObject*) { ApplySkin("green", "green6", "redarrow", clRed); }
void TForm1::Classic1Click(TObject*) { ApplySkin("black", "black", "tealarrow", clTeal); }
void TForm1::Neon1Click(TObject*) { ApplySkin("skish", "sidewalk", "silverarrow", clSilver); }
void TForm1::Stucco1Click(TObject*) { ApplySkin("blue", "stucco", "tealarrow", clTeal); }
void TForm1::Linen1Click(TObject*) { ApplySkin("Linnen", "Linnen", "navyarrow", clNavy); }
void TForm1::Pinky1Click(TObject*) { ApplySkin("Reflect", "Reflect", "redarrow", clRed); }
void TForm1::Walls1Click(TObject*) { ApplySkin("wall", "wall", "olivearrow", clOlive); }
// "Silverarrow" finds the same files as "silverarrow": names are matched without regard to case.
void TForm1::Water1Click(TObject*) { ApplySkin("water", "water", "Silverarrow", clSilver); }
void TForm1::si1Click(TObject*) { ApplySkin("bump2", "corn", "greenarrow", clGreen); }

// The site's base address (the login reply's "adminurl:") opens whole, and only as a web address;
// anything else is refused with a beep.
void TForm1::OnlineHelp1Click(TObject*) { OpenWebPage(AdminUrl); }
void TForm1::adspace1DblClick(TObject*) { OpenWebPage(AdminUrl); }

void TForm1::Quit1Click(TObject*)
{
    ProgramEnding = true;
    Application->Terminate();
}

void TForm1::About2Click(TObject*)
{
    if (AboutDialog)
        AboutDialog->Show();
}

// Hiding the window while the program runs is worth a word to the player; the program ending
// (Quit, or the window closed) is not.
void TForm1::FormHide(TObject*)
{
    if (ProgramEnding)
        return;
    ShowMessage("hide");
}
