#include "welcome.h"

#include "core/application.h"
#include "core/exceptions.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/mainstate.h"
#include "ui/rtf.h"

#include <filesystem>
#include <fstream>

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
    // Far above any news document: a body past it is refused, not stored.
    NMHTTP1->MaxBodyBytes = int64_t(kNewsMaxBytes);
    NMHTTP1->MinBytesPerSecond = kHttpLargeFileMinBytesPerSecond;
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TForm2::FormCreate(TObject*) { SetCaption(GetText(800)); }   // "Welcome"

void TForm2::FormShow(TObject*)
{
    // Shown again while its fetch still runs: that fetch shows the news when it ends.
    if (!MainState || NMHTTP1->Connected())
        return;
    RichEdit1->Clear();
    // The document fetched last time, as long as its address has not changed.
    if (MainState->NewsUrl == MainState->LastNewsUrl && FileExists(kNewsFile)) {
        LoadNews();
        return;
    }
    // The body goes to a file of its own; only a whole, successful reply replaces the cache.
    RichEdit1->Lines.Add("Downloading Latest News Info. Please wait...");
    NMHTTP1->Host = MainState->WebServer;
    if (FileExists(kNewsTempFile))
        DeleteFile(kNewsTempFile);
    NMHTTP1->Body = kNewsTempFile;
    bool outcomeSeen = false;
    outcomeSeen_ = &outcomeSeen;
    try {
        NMHTTP1->Get(MainState->NewsUrl);
    } catch (const EHTTPError&) {
        outcomeSeen_ = nullptr;
        if (FileExists(kNewsTempFile))
            DeleteFile(kNewsTempFile);
        // Redirects without end: the failure's own box has told it all.
        if (outcomeSeen && NMHTTP1->LastEnd() == heTooManyRedirects)
            return;
        throw;
    } catch (...) {
        outcomeSeen_ = nullptr;
        if (FileExists(kNewsTempFile))
            DeleteFile(kNewsTempFile);
        throw;
    }
    outcomeSeen_ = nullptr;
    // A reply of 300 to 399 that led nowhere brought no news either.
    if (!outcomeSeen)
        FetchFailed("Failed to download the latest Bingo News - Connect Failure");
}

void TForm2::MarkOutcome()
{
    if (outcomeSeen_)
        *outcomeSeen_ = true;
    outcomeSeen_ = nullptr;
}

namespace {
// Puts the new document in the cache's place in one step, so the cache is never half written
// and a failure keeps the old one.
bool ReplaceFile(const String& from, const String& to)
{
    std::error_code ec;
    std::filesystem::rename(LocalPath(from), LocalPath(to), ec);
    return !ec;
}

// Whether the fetched document is whole: rich text whose groups all close again.
bool NewsDocumentWhole(const String& name)
{
    std::ifstream in(LocalPath(name), std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    bytes.resize(kNewsMaxBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes.size() <= kNewsMaxBytes && RtfGroupsClosed(bytes);
}
}

void TForm2::NMHTTP1Success(TObject*)
{
    MarkOutcome();
    // A reply cut short before its length ends as a failed connection; one without a length
    // ends where the server closed, and only the document tells whether it is whole.
    if (!NewsDocumentWhole(kNewsTempFile)) {
        FetchFailed("Unable to get the latest Bingo News - Connection Failed");
        return;
    }
    if (!ReplaceFile(kNewsTempFile, kNewsFile)) {
        FetchFailed("Failed to download the latest Bingo News - Connect Failure");
        return;
    }
    MainState->LastNewsUrl = MainState->NewsUrl;
    if (Form1)
        Form1->SaveDefaults();
    RichEdit1->Clear();
    LoadNews();
}

void TForm2::LoadNews()
{
    RichEdit1->LoadFromFile(kNewsFile, kNewsMaxBytes);
    if (RichEdit1->Document().Truncated)
        RichEdit1->Lines.Add(kNewsCutLine);
}

void TForm2::FetchFailed(const String& message)
{
    // The cached document stays as it was; the next showing tries again.
    if (FileExists(kNewsTempFile))
        DeleteFile(kNewsTempFile);
    Application->MessageBox(message, Application->Title, mbOK);
    Hide();
}

void TForm2::NMHTTP1Failure(TObject*)
{
    MarkOutcome();
    FetchFailed("Failed to download the latest Bingo News - Connect Failure");
}

void TForm2::NMHTTP1ConnectionFailed(TObject*)
{
    MarkOutcome();
    // The server answered, with one redirect after another: a reply that led nowhere, told as
    // one of 300 to 399 is.
    if (NMHTTP1->LastEnd() == heTooManyRedirects) {
        FetchFailed("Failed to download the latest Bingo News - Connect Failure");
        return;
    }
    FetchFailed("Unable to get the latest Bingo News - Connection Failed");
}

void TForm2::NMHTTP1InvalidHost(TObject*)
{
    MarkOutcome();
    FetchFailed("Failed to download the latest Bingo News - Invalid Host");
}
