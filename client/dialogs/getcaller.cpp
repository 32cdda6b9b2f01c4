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
    Name = "getcset";
    SetCaption("Set Game Caller");
    SetClientSize(257, 281);
    SetLeft(200);
    SetTop(120);
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(false);

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, 257, 281);
    Panel1->SetAlign(alClient);

    Label1 = new TLabel(Panel1);
    Label1->Name = "Label1";
    Label1->SetBounds(8, 8, 200, 16);
    Label1->SetFontStyle(fsBold);
    Label1->SetFontColor(clBlue);
    Label1->SetCaption("Select a New Bingo Caller");

    Label2 = new TLabel(Panel1);
    Label2->Name = "Label2";
    Label2->SetBounds(8, 30, 200, 13);
    Label2->SetCaption("Double Click on an item in the list:");

    ListBox1 = new TListBox(Panel1);
    ListBox1->Name = "ListBox1";
    ListBox1->SetBounds(8, 48, 241, 166);
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };

    ProgressBar1 = new TProgressBar(Panel1);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(8, 220, 241, 16);
    ProgressBar1->SetRange(0, 100);

    CloseButton = new TButton(Panel1);
    CloseButton->Name = "CloseButton";
    CloseButton->SetBounds(91, 246, 75, 25);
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
    OnClose = [this](TObject* s) { FormClose(s); };
}

void Tgetcset::FormCreate(TObject*)
{
    SetCaption(GetText(600));
    Label1->SetCaption(GetText(601));
    Label2->SetCaption(GetText(602));
    CloseButton->SetCaption(GetText(603));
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
