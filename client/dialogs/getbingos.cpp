/*
 * Lets the player choose a set of bingo shouts from the game site. FetchStage separates the two
 * replies: stage 1 fills the list with the default as item 0, so item n names bset<n>. Stage 2
 * replaces that set's files.
 */
#include "getbingos.h"

#include "soundsetlist.h"

#include "core/application.h"
#include "game/canvas.h"

Tgetbings* getbings = nullptr;

Tgetbings::Tgetbings()
{
    CreateSoundSetComponents({"getbings", "Set Fun Bingo Callers", "Select a New Bingo Call Set", 257, 285, 210, 130, bsToolWindow});
    Created();
}

void Tgetbings::FormCreate(TObject*) { ApplyTexts(500); }

void Tgetbings::FormShow(TObject*)
{
    RestoreControls();
    RequestList("/DIVOZerev/blist.asp");
}

void Tgetbings::NMHTTP1Success(TObject*)
{
    if (FetchStage == 1) {
        // Kept so that SoundSetQuantity can later read the chosen set's number of shouts.
        ListText = NMHTTP1->Body;
        FillList("Default Bingo", "bset");
        return;
    }
    if (FetchStage != 2)
        return;
    if (!PackageVerified())
        return;
    // The set's old shouts go, numbered from 1 up to the first that is not there.
    for (int m = 1; m <= 999; ++m)
        if (!DeleteFile("sounds\\" + SetName + IntToStr(m) + ".wav"))
            break;
    OpenPackage();
    Close();
}

void Tgetbings::ListBox1DblClick(TObject*)
{
    const int item = ChosenItem();
    if (item < 0)
        return;
    if (item == 0) {
        // The default: no shout set, every bingo plays "Bingo.wav".
        if (Form1)
            Form1->SetBingoSet("", "0");
    } else {
        SetName = "bset" + IntToStr(item);
        const bool keep = FileExists("sounds/bset" + IntToStr(item) + "1.wav") &&
            Confirm("Bingo Set Already Installed. Do you want to keep your current Version");
        if (!keep)
            OfferDownload(item);
        if (Form1)
            Form1->SetBingoSet("bset" + IntToStr(item), SoundSetQuantity(ListText, item));
    }
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}
