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
    Name = "getbings";
    SetCaption("Set Fun Bingo Callers");
    SetClientSize(257, 285);
    SetLeft(210);
    SetTop(130);
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(false);

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, 257, 285);
    Panel1->SetAlign(alClient);

    Label1 = new TLabel(Panel1);
    Label1->Name = "Label1";
    Label1->SetBounds(8, 8, 200, 16);
    Label1->SetFontStyle(fsBold);
    Label1->SetFontColor(clBlue);
    Label1->SetCaption("Select a New Bingo Call Set");

    Label2 = new TLabel(Panel1);
    Label2->Name = "Label2";
    Label2->SetBounds(8, 30, 200, 13);
    Label2->SetCaption("Double Click on an item in the list:");

    ListBox1 = new TListBox(Panel1);
    ListBox1->Name = "ListBox1";
    ListBox1->SetBounds(8, 48, 241, 170);
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };

    ProgressBar1 = new TProgressBar(Panel1);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(8, 224, 241, 16);
    ProgressBar1->SetRange(0, 100);

    CloseButton = new TButton(Panel1);
    CloseButton->Name = "CloseButton";
    CloseButton->SetBounds(91, 250, 75, 25);
    CloseButton->SetCaption("Close");
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };

    // No handler for the error events: a failed transfer shows nothing here.
    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 80;
    NMHTTP1->ReportLevel = 0;
    NMHTTP1->InputFileMode = false;
    NMHTTP1->Body = "Default.htm";
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Tgetbings::FormCreate(TObject*)
{
    SetCaption(GetText(500));
    Label1->SetCaption(GetText(501));
    Label2->SetCaption(GetText(502));
    CloseButton->SetCaption(GetText(503));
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
