#include "getbingos.h"

#include "game/langutils.h"
#include "game/mainstate.h"

Tgetbings* getbings = nullptr;

Tgetbings::Tgetbings()
{
    CreateComponents();
    Created();
}

void Tgetbings::CreateComponents()
{
    CreateSoundSetComponents({"getbings", "Set Fun Bingo Callers", "Select a New Bingo Call Set", 257, 285, 210, 130, bsToolWindow});
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };
    // No handler for the error events: a failed transfer shows nothing here.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Tgetbings::FormCreate(TObject*)
{
    ApplyTexts(500);
}

void Tgetbings::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}

// The list request, the choice of a set and the package download come with the sound-set
// downloads.
void Tgetbings::FormShow(TObject*) {}
void Tgetbings::ListBox1DblClick(TObject*) {}
void Tgetbings::NMHTTP1Success(TObject*) {}
void Tgetbings::NMHTTP1PacketRecvd(TObject*) {}
