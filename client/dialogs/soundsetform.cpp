#include "soundsetform.h"

#include "soundsetlist.h"

#include "core/application.h"
#include "core/files.h"
#include "game/langutils.h"
#include "game/mainstate.h"
#include "game/sitesettings.h"
#include "os/codesign.h"
#include "os/shell.h"

#include <algorithm>
#include <filesystem>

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
    // All three windows handle a failed transfer alike, so none is left on screen without its
    // Close button or with the sounds muted.
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
}

void TSoundSetForm::ApplyTexts(int base)
{
    SetCaption(GetText(base));
    Label1->SetCaption(GetText(base + 1));
    Label2->SetCaption(GetText(base + 2));
    CloseButton->SetCaption(GetText(base + 3));
}

void TSoundSetForm::CloseButtonClick(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
    Hide();
}

int TSoundSetForm::ChosenItem()
{
    const int item = ListBox1->ItemIndex();
    if (item < 0) {
        Beep();
        Application->MessageBox("You must select an item in the list before setting", Application->Title, mbOK);
    }
    return item;
}

void TSoundSetForm::FormHide(TObject*)
{
    if (MainState)
        MainState->SoundsMuted = false;
}

void TSoundSetForm::RestoreControls()
{
    CloseButton->Show();
    ListBox1->SetEnabled(true);
}

bool TSoundSetForm::Confirm(const String& question)
{
    return Application->MessageBox(question, "Confirm", mbYesNo) == mrYes;
}

void TSoundSetForm::RequestList(const String& page)
{
    // Shown again while its own transfer still runs: that transfer's reply is still to come,
    // and a package on its way must not be taken for the list.
    if (NMHTTP1->Connected() || checking_ || !MainState)
        return;
    FetchStage = 1;
    NMHTTP1->Body = "default.htm";
    NMHTTP1->InputFileMode = false;
    NMHTTP1->MaxBodyBytes = kMaxSoundSetListBytes;
    NMHTTP1->DiskReserveBytes = -1;
    NMHTTP1->TotalTimeoutMs = kHttpShortRequestMs;
    NMHTTP1->MinBytesPerSecond = 0;
    NMHTTP1->Get("http://" + MainState->WebServer + page);
}

void TSoundSetForm::FillList(const String& firstItem, const String& keyPrefix)
{
    const String text = NMHTTP1->Body;
    try {
        ListBox1->Items.Clear();
        if (!firstItem.empty())
            ListBox1->Items.Add(firstItem);
        // A bad count raises here, before any name: the list keeps its first item.
        for (const String& name : SoundSetNames(text, keyPrefix))
            ListBox1->Items.Add(name);
    } catch (...) {
        RestoreControls();
        throw;
    }
    RestoreControls();
}

void TSoundSetForm::OfferDownload(int n)
{
    if (!Confirm("Press YES to begin downloading new Sounds"))
        return;
    // The package from before stays until a new one has arrived whole and passed its check: a
    // cut transfer or a page in the package's place must not cost the player a good package.
    const String received = ReceivedPackage();
    // A double click while a transfer of this window runs downloads nothing; the stage stays,
    // so the reply on its way is still read for what it is.
    if (NMHTTP1->Connected() || checking_)
        return;
    if (FileExists(received))
        DeleteFile(received);
    CloseButton->Hide();
    ListBox1->SetEnabled(false);
    Label1->SetCaption("Downloading. Please Wait...");
    NMHTTP1->InputFileMode = true;
    NMHTTP1->Body = received;
    // A package is as large as it is, but never fills the disk.
    NMHTTP1->MaxBodyBytes = 0;
    NMHTTP1->DiskReserveBytes = int64_t(std::max(0, Site().DiskReserveMB)) * 1024 * 1024;
    NMHTTP1->TotalTimeoutMs = 0;
    NMHTTP1->MinBytesPerSecond = kHttpLargeFileMinBytesPerSecond;
    ChosenSet = n;
    FetchStage = 2;
    // However the transfer ends (a package step, an error, a redirect that led nowhere), the
    // Close button and the list come back, and what was received and not taken goes.
    auto tidy = [&] {
        if (FileExists(received))
            DeleteFile(received);
        RestoreControls();
    };
    try {
        NMHTTP1->Get("http://" + Site().GameSiteServer + "/sounds/" + SetName + ".exe");
    } catch (...) {
        tidy();
        throw;
    }
    tidy();
}

String TSoundSetForm::ReceivedPackage() const { return SetName + ".exe" + kPackageTempSuffix; }

bool TSoundSetForm::PackageVerified()
{
    const String package = SetName + ".exe";
    const String received = ReceivedPackage();
    String why = "the file is missing";
    if (FileExists(received)) {
        // Only a program signed under the trust store is ever run. The window goes on while
        // the check runs, but starts no other transfer.
        checking_ = true;
        const codesign::Result r = codesign::Verify(LocalPath(received), Site().TrustStore, Site().RevocationList);
        checking_ = false;
        if (r.Passed) {
            // The checked package takes the earlier one's place in one step.
            std::error_code ec;
            std::filesystem::rename(LocalPath(received), LocalPath(package), ec);
            if (!ec)
                return true;
            why = "it could not be put in place (" + String(ec.message()) + ")";
        } else
            why = r.Reason;
        DeleteFile(received);
    }
    Application->MessageBox("File Download Failed\nNot opened: " + why + ".", Application->Title, mbOK);
    RestoreControls();
    Close();
    return false;
}

void TSoundSetForm::DeleteEach(const std::vector<String>& files)
{
    for (const String& f : files)
        DeleteFile(f);
}

void TSoundSetForm::OpenPackage()
{
    String path = LocalPath(SetName + ".exe");
    if (path.empty() || path[0] != '/')
        path = GetCurrentDir() + "/" + path;
    // The package runs on its own; the window does not wait for it. An opener that fails is
    // the player's to know: the package was fetched and checked, and nothing was installed.
    if (!shell::Open(path)) {
        Beep();
        Application->MessageBox("The sound set was checked, but it could not be opened: " + SetName + ".exe",
            Application->Title, mbOK);
    }
}

void TSoundSetForm::TransferFailed(const String& message)
{
    Beep();
    Application->MessageBox(message, Application->Title, mbOK);
    if (MainState)
        MainState->SoundsMuted = false;
    RestoreControls();
    Hide();
}

void TSoundSetForm::NMHTTP1ConnectionFailed(TObject*) { TransferFailed("Error: Connection Failed"); }

void TSoundSetForm::NMHTTP1InvalidHost(TObject*) { TransferFailed("Error: Invalid Host"); }

void TSoundSetForm::NMHTTP1Failure(TObject*) { TransferFailed("Connection Failure"); }

void TSoundSetForm::NMHTTP1PacketRecvd(TObject*)
{
    // The bar serves the list and the package alike and is never reset.
    if (NMHTTP1->TotalBytes() > 0)
        ProgressBar1->SetPosition(SoundSetProgress(NMHTTP1->ReceivedBytes(), NMHTTP1->TotalBytes()));
}
