#include "gifdown.h"

#include "dialogs.h"
#include "game/langutils.h"

Tgifdownload* gifdownload = nullptr;

Tgifdownload::Tgifdownload()
{
    CreateComponents();
    Created();
}

void Tgifdownload::CreateComponents()
{
    Name = "gifdownload";
    SetCaption("File Download");
    SetClientSize(245, 41);
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(false);

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetAutoSize(false);
    Label1->SetBounds(0, 0, 245, 16);
    Label1->SetAlign(alTop);
    Label1->SetAlignment(taCenter);
    Label1->SetCaption("Retrieving System File. Please wait...");

    Label2 = new TLabel(this);
    Label2->Name = "Label2";
    Label2->SetAutoSize(false);
    Label2->SetBounds(3, 21, 92, 15);
    Label2->SetAlignment(taCenter);
    Label2->SetCaption("filename");

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(108, 21, 132, 16);
    ProgressBar1->SetRange(0, 100);

    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 0;
    NMHTTP1->ReportLevel = 0;
    NMHTTP1->InputFileMode = true;
    NMHTTP1->Body = "Default.gif";
    NMHTTP1->Header = "Head.txt";
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Tgifdownload::FormCreate(TObject*) { Label1->SetCaption(GetText(700)); }

void Tgifdownload::FormShow(TObject*)
{
    if (TForm* main = MainForm()) {
        SetLeft(main->Left());
        SetTop(main->Top() + 430);
    }
}

// The transfer and its outcome handlers come with the fetching of files; until then a request
// fetches nothing and the window is not shown.
void Tgifdownload::Download(const String&, int) {}
void Tgifdownload::NMHTTP1Success(TObject*) {}
void Tgifdownload::NMHTTP1ConnectionFailed(TObject*) {}
void Tgifdownload::NMHTTP1Failure(TObject*) {}
void Tgifdownload::NMHTTP1InvalidHost(TObject*) {}
void Tgifdownload::NMHTTP1PacketRecvd(TObject*) {}
