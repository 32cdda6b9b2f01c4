#include "getcaller.h"

#include "game/mainstate.h"

Tgetcset* getcset = nullptr;

Tgetcset::Tgetcset()
{
    CreateSoundSetComponents({"getcset", "Set Game Caller", "Select a New Bingo Caller", 257, 281, 200, 120, bsToolWindow, true});
    OnClose = [this](TObject* s) { FormClose(s); };
    Created();
}

void Tgetcset::FormCreate(TObject*) { ApplyTexts(600); }

void Tgetcset::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Close();
}

void Tgetcset::FormClose(TObject*) { CloseButton->Show(); }
