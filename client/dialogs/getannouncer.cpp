#include "getannouncer.h"

#include "game/langutils.h"
#include "game/mainstate.h"

Tgetaset* getaset = nullptr;

Tgetaset::Tgetaset()
{
    CreateComponents();
    Created();
}

void Tgetaset::CreateComponents()
{
    CreateSoundSetComponents({"getaset", "set Game Announcer/Host", "Select a New Game Host", 265, 289, 220, 140, bsSizeable});
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Tgetaset::FormCreate(TObject*)
{
    ApplyTexts(400);
}

void Tgetaset::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}

// The list request, the choice of a set and the package download come with the sound-set
// downloads.
void Tgetaset::FormShow(TObject*) {}
void Tgetaset::ListBox1DblClick(TObject*) {}
void Tgetaset::NMHTTP1Success(TObject*) {}
void Tgetaset::NMHTTP1PacketRecvd(TObject*) {}
void Tgetaset::NMHTTP1ConnectionFailed(TObject*) {}
void Tgetaset::NMHTTP1InvalidHost(TObject*) {}
void Tgetaset::NMHTTP1Failure(TObject*) {}
