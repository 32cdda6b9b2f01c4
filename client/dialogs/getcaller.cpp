#include "getcaller.h"

#include "game/langutils.h"
#include "game/mainstate.h"

Tgetcset* getcset = nullptr;

Tgetcset::Tgetcset()
{
    CreateComponents();
    Created();
}

void Tgetcset::CreateComponents()
{
    CreateSoundSetComponents({"getcset", "Set Game Caller", "Select a New Bingo Caller", 257, 281, 200, 120, bsToolWindow});
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s) { FormClose(s); };
}

void Tgetcset::FormCreate(TObject*)
{
    ApplyTexts(600);
}

void Tgetcset::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Close();
}

void Tgetcset::FormClose(TObject*) { CloseButton->Show(); }

// The list request, the choice of a set and the package download come with the sound-set
// downloads.
void Tgetcset::FormShow(TObject*) {}
void Tgetcset::ListBox1DblClick(TObject*) {}
void Tgetcset::NMHTTP1Success(TObject*) {}
void Tgetcset::NMHTTP1PacketRecvd(TObject*) {}
void Tgetcset::NMHTTP1ConnectionFailed(TObject*) {}
void Tgetcset::NMHTTP1InvalidHost(TObject*) {}
void Tgetcset::NMHTTP1Failure(TObject*) {}
