#include "updater.h"

#include "updatercommandline.h"
#include "updateprogress.h"

#include "core/application.h"
#include "core/files.h"
#include "os/codesign.h"
#include "os/inifile.h"
#include "os/shell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace updater {

TForm1* Form1 = nullptr;

namespace {
// The client's settings file, in the client's program folder, which is the updater's working
// directory.
constexpr const char* kSettingsFile = "plwin32.ini";
// A transfer brings thousands of blocks a second; painting the count for each one would cost a
// good part of the transfer's speed, so between changes of the bar the text is shown at most
// this often, and the latest count always follows within the period.
constexpr int kShowEveryMs = 40;
// Free space, in MB, that a fetched file must leave on its disk unless the settings say more.
constexpr int kDiskReserveMB = 64;

// Whether two of the program's file names name one file, as the platform's file names are
// matched: without regard to case, either separator, "." steps left out.
bool SameFileName(String a, String b)
{
    if (a.empty() || b.empty())
        return false;
    for (String* s : {&a, &b})
        for (char& c : *s)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

String ArgumentsRefusedText(const std::vector<int>& refused)
{
    String words;
    for (int i : refused)
        words += (words.empty() ? "" : ", ") + IntToStr(i);
    return "Argument " + words + " is longer than " + IntToStr(kUpdaterWordLimit) + " characters.";
}
}

TForm1::TForm1(std::vector<String> args) : args_(std::move(args))
{
    CreateComponents();
    Created();
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents()
{
    Name = "Form1";
    SetCaption("Web Update");
    SetBounds(300, 200, 228, 146);
    SetBorderStyle(bsSingle);

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetBounds(8, 8, 212, 16);
    Label1->SetFontStyle(fsBold);
    Label1->SetCaption("Software AutoUpdate Facility");

    Label2 = new TLabel(this);
    Label2->Name = "Label2";
    Label2->SetBounds(8, 26, 212, 16);
    Label2->SetCaption("Fetches the latest version.");

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->Name = "ProgressBar1";
    ProgressBar1->SetBounds(8, 48, 212, 16);
    ProgressBar1->SetRange(0, 100);

    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetBounds(8, 74, 102, 25);
    Button1->SetCaption("Update Now");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = new TButton(this);
    Button2->Name = "Button2";
    Button2->SetBounds(118, 74, 102, 25);
    Button2->SetCaption("Cancel");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    StatusBar1 = new TStatusBar(this);
    StatusBar1->Name = "StatusBar1";
    StatusBar1->SimplePanel = true;

    // Each GET goes to the host and port of its URL; the body file is named at each GET.
    AdSocket = std::make_unique<TNMHTTP>();
    AdSocket->InputFileMode = true;
    AdSocket->ReportLevel = 0;
    // However slow the line, the update comes as long as it keeps coming.
    AdSocket->MinBytesPerSecond = kHttpLargeFileMinBytesPerSecond;
    AdSocket->OnPacketRecvd = [this] { AdSocketPacketRecvd(this); };
    AdSocket->OnSuccess = [this] { AdSocketSuccess(this); };
    AdSocket->OnDisconnect = [this] { AdSocketDisconnect(this); };

    ShowTimer = std::make_unique<TTimer>(kShowEveryMs);
    ShowTimer->OnTimer = [this] {
        if (transferring_)
            ShowProgress();
        else
            ShowTimer->SetEnabled(false);
    };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s) { FormClose(s); };
}

void TForm1::FormCreate(TObject*)
{
    const UpdaterCommandLine args = ReadUpdaterCommandLine(args_);
    FUpdateUrl = args.UpdateUrl;
    FBodyFile = args.BodyFile;
    FRunFile = args.RunFile;
    if (!args.Refused.empty())
        StatusBar1->SetSimpleText(ArgumentsRefusedText(args.Refused));
    const TIniFile settings(kSettingsFile);
    TrustStore = settings.ReadString("TrustStore", String());
    RevocationList = settings.ReadString("RevocationList", String());
    DiskReserveBytes = int64_t(std::max(0, settings.ReadInteger("DiskReserveMB", kDiskReserveMB))) * 1024 * 1024;
    // The fetched file never fills the disk: a length that does not fit is refused before a
    // byte is written, and a body without one stops at the reserve.
    AdSocket->DiskReserveBytes = DiskReserveBytes;
}

void TForm1::FormClose(TObject*)
{
    // Closing the window ends the updater; a transfer in progress ends with it at once (the
    // component gives up when the program quits), and nothing is opened; so does a check.
    if (transferring_ || checking_)
        closed_ = true;
    EndUpdater();
}

void TForm1::Button1Click(TObject*)
{
    // A second press while the body comes in (or is checked) changes nothing.
    if (transferring_ || checking_ || ended_)
        return;
    // The body goes to a file beside BodyFile; only a transfer that ended whole replaces
    // BodyFile, so a broken one never leaves half a file under the name that is then opened.
    if (!FBodyFile.empty())
        DeleteFile(PartFile());
    AdSocket->Body = FBodyFile.empty() ? String() : PartFile();
    ProgressBar1->SetPosition(0);
    lastShownMs_ = -1;
    transferring_ = true;
    transferEnded_ = false;
    try {
        AdSocket->Get(FUpdateUrl);
    } catch (const std::exception& e) {
        transferring_ = false;
        ShowTimer->SetEnabled(false);
        if (!FBodyFile.empty())
            DeleteFile(PartFile());
        if (closed_)
            return;
        StatusBar1->SetSimpleText("Transfer failed; nothing was opened.");
        if (cancelPressed_) {
            // "Cancel" was pressed during the transfer: the updater ends once the player has
            // seen why the transfer stopped.
            Application->HandleException(e);
            EndUpdater();
            return;
        }
        throw;   // shown in the default error box; the updater is idle again
    }
    transferring_ = false;
    ShowTimer->SetEnabled(false);
    if (closed_) {
        DeleteFile(PartFile());
        return;
    }
    EndOfTransfer();
}

void TForm1::Button2Click(TObject*)
{
    // During a transfer "Cancel" does not stop it; the updater ends when it is over. The same
    // holds for a check: the file is not checked (nor opened) twice.
    if (transferring_ || checking_) {
        cancelPressed_ = true;
        return;
    }
    if (ended_)
        return;
    OpenRunFile();
    EndUpdater();
}

void TForm1::AdSocketPacketRecvd(TObject*)
{
    const int position = UpdateProgress(AdSocket->ReceivedBytes(), AdSocket->TotalBytes());
    const bool moved = position >= 0 && position != ProgressBar1->Position();
    if (moved || lastShownMs_ < 0 || Clock::Current().NowMs() - lastShownMs_ >= kShowEveryMs)
        ShowProgress();
    else if (!ShowTimer->Enabled())
        ShowTimer->SetEnabled(true);
}

void TForm1::ShowProgress()
{
    ShowTimer->SetEnabled(false);
    lastShownMs_ = Clock::Current().NowMs();
    const int64_t received = AdSocket->ReceivedBytes();
    const int64_t total = AdSocket->TotalBytes();
    StatusBar1->SetSimpleText(ProgressText(received, total));
    const int position = UpdateProgress(received, total);
    if (position >= 0)
        ProgressBar1->SetPosition(position);
}

void TForm1::AdSocketSuccess(TObject*)
{
    ShowTimer->SetEnabled(false);
    StatusBar1->SetSimpleText("Get Succeeded");
}

// The component closes the body file before this event; the steps that check and open the file
// run when the GET has returned, so an error the component raises after this event (a transfer
// it counts as failed) never leads to an open.
void TForm1::AdSocketDisconnect(TObject*) { transferEnded_ = true; }

void TForm1::EndOfTransfer()
{
    StatusBar1->SetSimpleText("Completed");
    // Whole: the server's last answer was a success and the length matched where one was sent.
    const int status = AdSocket->StatusCode();
    const int64_t received = AdSocket->ReceivedBytes();
    const int64_t total = AdSocket->TotalBytes();
    String fault;
    if (!transferEnded_)
        fault = "Transfer failed; nothing was opened.";
    else if (status < 200 || status >= 299)
        fault = "Server answered " + IntToStr(status) + "; nothing was opened.";
    else if (total > 0 && received != total)
        fault = "Transfer cut short; nothing was opened.";
    // The file to open is the new body: it is checked before it takes the place of anything, so
    // a page that is no program (a captive portal's) leaves an earlier good file as it was.
    const bool opensBody = fault.empty() && SameFileName(FRunFile, FBodyFile);
    bool checked = false;
    if (opensBody) {
        if (!Verified(LocalPath(PartFile()))) {
            DeleteFile(PartFile());
            ProgressBar1->SetPosition(0);
            if (cancelPressed_ || closed_)
                EndUpdater();
            return;
        }
        checked = true;
    }
    if (fault.empty() && !RenameFile(PartFile(), FBodyFile))
        fault = "Cannot save " + FBodyFile + "; nothing was opened.";
    if (!fault.empty()) {
        DeleteFile(PartFile());
        ProgressBar1->SetPosition(0);   // nothing of the new file is kept
        StatusBar1->SetSimpleText(fault);
        if (cancelPressed_)
            EndUpdater();
        return;
    }
    // The new file, checked above, or the one to run, checked now, is opened; the updater ends
    // once it is, or once the player has pressed "Cancel".
    if ((checked ? OpenChecked() : OpenRunFile()) || cancelPressed_)
        EndUpdater();
}

bool TForm1::OpenRunFile()
{
    if (FRunFile.empty())
        return false;
    if (!Verified(LocalPath(FRunFile)))
        return false;
    return OpenChecked();
}

bool TForm1::Verified(const String& file)
{
    checking_ = true;
    const codesign::Result r = codesign::Verify(file, TrustStore, RevocationList);
    checking_ = false;
    // The window was closed while the check ran: the updater is ending, nothing is opened.
    if (closed_ || ended_)
        return false;
    if (!r.Passed) {
        StatusBar1->SetSimpleText("Not opened: " + r.Reason + ".");
        return false;
    }
    return true;
}

bool TForm1::OpenChecked()
{
    // A whole path, so the opener never takes the name for one of its options.
    const String file = LocalPath(FRunFile);
    std::error_code ec;
    const String whole = std::filesystem::absolute(std::filesystem::path(file), ec).string();
    if (ec || !shell::Open(whole)) {
        StatusBar1->SetSimpleText("Checked, but it could not be opened.");
        return false;
    }
    return true;
}

void TForm1::EndUpdater()
{
    ended_ = true;
    Application->Terminate();
}

}
