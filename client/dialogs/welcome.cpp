#include "welcome.h"

#include "game/langutils.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
{
    CreateComponents();
    Created();
}

void TForm2::CreateComponents()
{
    Name = "Form2";
    SetCaption("Welcome");
    SetClientSize(513, 290);
    SetLeft(120);
    SetTop(90);
    SetBorderStyle(bsSizeable);

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, 513, 290);
    Panel1->SetBevels(bvRaised, bvLowered);
    Panel1->BorderWidth = 6;
    Panel1->SetAlign(alClient);

    RichEdit1 = new TRichEdit(Panel1);
    RichEdit1->Name = "RichEdit1";
    RichEdit1->SetBounds(8, 8, 497, 274);
    RichEdit1->SetScrollBars(ssBoth);
    RichEdit1->SetAlign(alClient);

    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 0;
    NMHTTP1->ReportLevel = 0;
    NMHTTP1->InputFileMode = true;
    NMHTTP1->Body = "Default.rtf";
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TForm2::FormCreate(TObject*) { SetCaption(GetText(800)); }

// Loading the cached news or fetching a new document comes with the news download.
void TForm2::FormShow(TObject*) {}
void TForm2::NMHTTP1Success(TObject*) {}
void TForm2::NMHTTP1Failure(TObject*) {}
void TForm2::NMHTTP1ConnectionFailed(TObject*) {}
void TForm2::NMHTTP1InvalidHost(TObject*) {}
