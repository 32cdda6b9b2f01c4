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
    Name = "getaset";
    SetCaption("set Game Announcer/Host");
    SetClientSize(265, 289);
    SetLeft(220);
    SetTop(140);
    SetBorderStyle(bsSizeable);

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, 265, 289);
    Panel1->SetAlign(alClient);

    Label1 = new TLabel(Panel1);
    Label1->Name = "Label1";
    Label1->SetBounds(8, 8, 200, 16);
    Label1->SetFontStyle(fsBold);
    Label1->SetFontColor(clBlue);
    Label1->SetCaption("Select a New Game Host");

    Label2 = new TLabel(Panel1);
    Label2->Name = "Label2";
    Label2->SetBounds(8, 30, 200, 13);
    Label2->SetCaption("Double Click on an item in the list:");

    ListBox1 = new TListBox(Panel1);
    ListBox1->Name = "ListBox1";
    ListBox1->SetBounds(8, 48, 249, 174);
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };

    ProgressBar1 = new TProgressBar(Panel1);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(8, 228, 249, 16);
    ProgressBar1->SetRange(0, 100);

    CloseButton = new TButton(Panel1);
    CloseButton->Name = "CloseButton";
    CloseButton->SetBounds(95, 254, 75, 25);
    CloseButton->SetCaption("Close");
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };

    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 80;
    NMHTTP1->ReportLevel = 0;
    NMHTTP1->InputFileMode = false;
    NMHTTP1->Body = "Default.htm";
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
    SetCaption(GetText(400));
    Label1->SetCaption(GetText(401));
    Label2->SetCaption(GetText(402));
    CloseButton->SetCaption(GetText(403));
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
