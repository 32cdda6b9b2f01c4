#include "soundsetform.h"

#include "game/langutils.h"
#include "game/mainstate.h"

void TSoundSetForm::CreateSoundSetComponents(const Layout& l)
{
    Name = l.name;
    SetCaption(l.caption);
    SetClientSize(l.clientWidth, l.clientHeight);
    SetLeft(l.left);
    SetTop(l.top);
    SetBorderStyle(l.border);
    if (l.border != bsSizeable)
        SetBorderIcons(false);

    const int w = l.clientWidth, h = l.clientHeight;
    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, w, h);
    Panel1->SetAlign(alClient);

    Label1 = new TLabel(Panel1);
    Label1->Name = "Label1";
    Label1->SetBounds(8, 8, 200, 16);
    Label1->SetFontStyle(fsBold);
    Label1->SetFontColor(clBlue);
    Label1->SetCaption(l.title);

    Label2 = new TLabel(Panel1);
    Label2->Name = "Label2";
    Label2->SetBounds(8, 30, 200, 13);
    Label2->SetCaption("Double Click on an item in the list:");

    ListBox1 = new TListBox(Panel1);
    ListBox1->Name = "ListBox1";
    ListBox1->SetBounds(8, 48, w - 16, h - 115);

    ProgressBar1 = new TProgressBar(Panel1);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(8, h - 61, w - 16, 16);
    ProgressBar1->SetRange(0, 100);

    CloseButton = new TButton(Panel1);
    CloseButton->Name = "CloseButton";
    CloseButton->SetBounds((w - 75) / 2, h - 35, 75, 25);
    CloseButton->SetCaption("Close");

    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 80;
    NMHTTP1->ReportLevel = 0;
    NMHTTP1->InputFileMode = false;
    NMHTTP1->Body = "Default.htm";

    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
    CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };
    if (l.errorEvents) {
        NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
        NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
        NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    }
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TSoundSetForm::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}

void TSoundSetForm::ApplyTexts(int base)
{
    SetCaption(GetText(base));
    Label1->SetCaption(GetText(base + 1));
    Label2->SetCaption(GetText(base + 2));
    CloseButton->SetCaption(GetText(base + 3));
}
