#include "getannouncer.h"

#include "soundsetlist.h"

#include "core/application.h"

Tgetaset* getaset = nullptr;

Tgetaset::Tgetaset()
{
    CreateSoundSetComponents({"getaset", "set Game Announcer/Host", "Select a New Game Host", 265, 289, 220, 140, bsSizeable});
    Created();
}

void Tgetaset::FormCreate(TObject*) { ApplyTexts(400); }

void Tgetaset::FormShow(TObject*)
{
    CloseButton->Show();
    RequestList("/DIVOZerev/alist.asp");
}

void Tgetaset::NMHTTP1Success(TObject*)
{
    if (FetchStage == 1) {
        // No default item: the first line is set 1.
        FillList(String(), "aset");
        return;
    }
    if (FetchStage != 2)
        return;
    if (!PackageVerified())
        return;
    for (const String& f : AnnouncerSetFiles())
        if (FileExists(f))
            DeleteFile(f);
    OpenPackage();
    RestoreControls();
    Close();
}

// The announcer is not stored: the package replaces the fixed files, and the window stays
// open until its package step, an error or the player ends it.
void Tgetaset::ListBox1DblClick(TObject*)
{
    const int item = ChosenItem();
    if (item < 0)
        return;
    SetName = "aset" + IntToStr(item + 1);
    OfferDownload(item + 1);
}
