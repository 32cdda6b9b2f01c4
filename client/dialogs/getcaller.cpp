#include "getcaller.h"

#include "soundsetlist.h"

#include "core/application.h"
#include "game/canvas.h"

Tgetcset* getcset = nullptr;

Tgetcset::Tgetcset()
{
    CreateSoundSetComponents({"getcset", "Set Game Caller", "Select a New Bingo Caller", 257, 281, 200, 120, bsToolWindow});
    OnClose = [this](TObject* s) { FormClose(s); };
    Created();
}

void Tgetcset::FormCreate(TObject*) { ApplyTexts(600); }

void Tgetcset::FormShow(TObject*) { RequestList("/DIVOZerev/clist.asp"); }

void Tgetcset::NMHTTP1Success(TObject*)
{
    if (FetchStage == 1) {
        FillList("Default Caller", "cset");
        return;
    }
    if (FetchStage != 2)
        return;
    // A package that fails its check is not opened.
    if (!PackageVerified())
        return;
    // The old voice of the chosen set goes, so the package's new files take its place.
    const String prefix = "cs" + IntToStr(ChosenSet);
    if (FileExists("sounds\\" + prefix + "O75.wav"))
        DeleteEach(CallerSetFiles(prefix));
    OpenPackage();
    RestoreControls();
    Close();
}

void Tgetcset::ListBox1DblClick(TObject*)
{
    // The stage becomes 2 only when a package request goes out (OfferDownload), so a double
    // click while the list is on its way leaves the list reply a list.
    const int item = ChosenItem();
    if (item < 0)
        return;
    // Item 0 is the default caller, the empty prefix.
    String prefix;
    if (item >= 1) {
        SetName = "cset" + IntToStr(item);
        const bool keep = FileExists("sounds/cs" + IntToStr(item) + "O75.wav") &&
            Confirm("This Caller is Already Installed. Do you want to keep your current Version");
        // The caller is downloaded unless it is installed and the player keeps it.
        if (!keep)
            OfferDownload(item);
        prefix = "cs" + IntToStr(item);
    }
    // The chosen caller calls from now on, with the sounds on.
    if (Form1)
        Form1->SetCallerSet(prefix);
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}

void Tgetcset::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Close();
}

void Tgetcset::FormClose(TObject*) { CloseButton->Show(); }
