#include "gifdown.h"

#include "dialogs.h"
#include "game/canvas.h"
#include "game/hostcheck.h"
#include "game/langutils.h"
#include "game/picturefiles.h"

#include "core/application.h"
#include "core/checked.h"
#include "core/files.h"
#include "media/mediaplayer.h"
#include "media/picture.h"
#include "media/wholeness.h"
#include "net/formencode.h"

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
    // Far above any picture or sound the windows use: a body past it is refused, not stored.
    NMHTTP1->MaxBodyBytes = 32 * 1024 * 1024;
    NMHTTP1->TotalTimeoutMs = kHttpSmallFileMs;
    NMHTTP1->OnSuccess = [this] { NMHTTP1Success(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };
    NMHTTP1->OnPacketRecvd = [this] { NMHTTP1PacketRecvd(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Text 700: "Retrieving System File. Please wait..."
void Tgifdownload::FormCreate(TObject*) { Label1->SetCaption(GetText(700)); }

void Tgifdownload::FormShow(TObject*)
{
    if (TForm* main = MainForm()) {
        SetLeft(main->Left());
        SetTop(main->Top() + 430);
    }
}

String FetchExtension(const String& fileName)
{
    // The same extension that the picture loaders and the wholeness check read: a name is fetched
    // only as what it will be stored and shown as ("a2.gif.bmp" is a bitmap, never a GIF).
    const size_t dot = fileName.rfind('.');
    return dot == String::npos ? String() : UpperCase(fileName.substr(dot + 1));
}

bool IsFetchedExtension(const String& fileName)
{
    const String ext = FetchExtension(fileName);
    return ext == "GIF" || ext == "JPG" || ext == "WAV";
}

String FetchTempName(const String& fileName)
{
    const int dot = Pos(".", fileName);
    return (dot == 0 ? fileName : Copy(fileName, 1, dot - 1)) + ".tmp";
}

String FetchFolder(int fetchKind)
{
    return IsSoundKind(fetchKind) ? String("sounds\\") : String();
}

bool IsSoundKind(int fetchKind) { return fetchKind == fkSound || fetchKind == fkPatternSound; }

bool IsUsableFetchedFile(const String& path, const String& fetchFile, int fetchKind)
{
    // A reply without a length ends where the server closed the connection, so one cut short
    // arrives as a success: only the file's own format tells that it is not whole.
    if (!IsWholeMediaFile(LocalPath(path), IsSoundKind(fetchKind) ? String("sound.wav") : fetchFile))
        return false;
    return IsSoundKind(fetchKind) ? IsWaveFile(path) : IsPictureFile(path, fetchFile);
}

int FetchProgress(int64_t received, int64_t total)
{
    const int product = CheckedMul(CheckedInt(received), 100);
    const int whole = CheckedInt(total);
    if (whole <= 0)
        throw ERangeError();
    int q = product / whole;
    const int64_t twiceRest = int64_t(product % whole) * 2;
    if (twiceRest > whole || (twiceRest == whole && (q & 1) != 0))
        q = CheckedAdd(q, 1);
    return q;
}

String Tgifdownload::FetchAddress(const String& fileName, int fetchKind) const
{
    const TForm1* main = Form1;
    if (!main)
        return String();
    if (fetchKind == fkPatternGrid || fetchKind == fkPatternPicture)
        return "http://" + main->FilesHost + "/images/" + fileName;
    if (fetchKind == fkAdSpace1 || fetchKind == fkAdSpace2)
        return "http://" + main->ImageHost + "/images/" + fileName;
    if (IsSoundKind(fetchKind) && main->SoundOn == "TRUE")
        return "http://" + main->FilesHost + "/sounds/" + fileName;
    return String();
}

void Tgifdownload::ForgetFailedFetches() { failedFetches_.clear(); }

void Tgifdownload::Download(const String& fileName, int fetchKind)
{
    // A file that could not be fetched is not asked for again before the next login: a host
    // line that names it every few milliseconds costs neither a transfer nor a second message.
    // The grid still gets its stand-by picture, as after the failure itself.
    const String address = FetchAddress(fileName, fetchKind);
    if (!address.empty() && (failedFetches_.count(address) || failedFetches_.size() >= kMaxFailedFetches)) {
        if (fetchKind == fkPatternGrid && Form1)
            Form1->LoadPatternGrid(kGridFailed);
        return;
    }
    // Not modal; the main window stays usable while the file comes.
    Show();
    // This call came from an event handled while an earlier GET waits; that transfer keeps
    // its kind and names, and this request is dropped.
    if (NMHTTP1->Connected())
        return;
    // What this fetch is for, kept while it runs.
    FetchKind = fetchKind;
    FetchFile = fileName;
    TempFile.clear();
    fetchAddress_ = address;
    // A system file is never asked for (no host serves one): the "please wait" window goes
    // again at once, and the beep tells the player that the file is still missing.
    if (fetchKind == fkSystemFile) {
        Hide();
        Beep();
        return;
    }
    // Names come from the web login and host lines: anything but a plain file name of the
    // kind's folder is refused as a fetch that failed, before any file is touched.
    if (!FetchFile.empty() && !IsSafeFileName(FetchFile)) {
        FetchFailed();
        return;
    }
    // Only pictures and sounds are fetched, each kind from its own folder.
    if (!IsFetchedExtension(FetchFile))
        return;
    if (fetchKind != fkPatternGrid && fetchKind != fkPatternPicture && fetchKind != fkSound &&
        fetchKind != fkPatternSound && fetchKind != fkAdSpace1 && fetchKind != fkAdSpace2)
        return;   // a kind without a folder to fetch from (system files have gone above)
    TForm1* main = Form1;
    if (!main)
        return;
    // A temp file left by an earlier try goes first.
    const String folder = FetchFolder(fetchKind);
    TempFile = FetchTempName(FetchFile);
    if (FileExists(folder + TempFile))
        DeleteFile(folder + TempFile);
    // The name goes into the URL encoded, so "a#1.gif" or "my pic.gif" is asked for whole.
    const String urlName = UrlPathEncode(FetchFile);
    String url;
    if (fetchKind == fkPatternGrid || fetchKind == fkPatternPicture)
        url = "http://" + main->FilesHost + "/images/" + urlName;
    else if (fetchKind == fkAdSpace1 || fetchKind == fkAdSpace2)
        url = "http://" + main->ImageHost + "/images/" + urlName;
    else if (main->SoundOn == "TRUE")
        url = "http://" + main->FilesHost + "/sounds/" + urlName;
    else
        return;   // sounds are fetched only while the sound is on
    Label2->SetCaption(FetchFile);
    NMHTTP1->Body = folder + TempFile;
    // The body goes to the temp file; only a complete reply becomes the file itself.
    bool outcomeSeen = false;
    outcomeSeen_ = &outcomeSeen;
    try {
        NMHTTP1->Get(url);
    } catch (const EAbort&) {
        // The program is ending: nothing is handed back and nothing is said.
        outcomeSeen_ = nullptr;
        Hide();
        RemoveTempFile();
        throw;
    } catch (...) {
        outcomeSeen_ = nullptr;
        // A transfer that could not even start, or a body file that could not be written:
        // no handler ran, so the failure behaviour runs here before the error goes on.
        if (!outcomeSeen)
            FetchFailed();
        throw;
    }
    outcomeSeen_ = nullptr;
    // A reply of 300 to 399 that led nowhere brought no file either.
    if (!outcomeSeen)
        FetchFailed();
}

void Tgifdownload::MarkOutcome()
{
    if (outcomeSeen_)
        *outcomeSeen_ = true;
    outcomeSeen_ = nullptr;
}

void Tgifdownload::NMHTTP1Success(TObject*)
{
    MarkOutcome();
    // A reply cut short before its announced length is no file: the good file, if any, stays.
    // (The component already ends such a reply as a failed connection; this keeps the rule
    // here too.)
    if (NMHTTP1->TotalBytes() > 0 && NMHTTP1->ReceivedBytes() < NMHTTP1->TotalBytes()) {
        FetchFailed();
        return;
    }
    // A body that is not what its name says (a portal's page, a "not found" page sent with
    // status 200) would break every later use of the name: it counts as no file at all.
    const String folder = FetchFolder(FetchKind);
    if (!IsUsableFetchedFile(folder + TempFile, FetchFile, FetchKind)) {
        FetchFailed();
        return;
    }
    Hide();
    // A file already there is kept (the rename fails and the temp file stays).
    if (!FileExists(folder + FetchFile))
        RenameFile(folder + TempFile, folder + FetchFile);
    // The kinds that ask again for a missing file would ask for ever.
    if (!FileExists(folder + FetchFile)) {
        FetchFailed();
        return;
    }
    TForm1* main = Form1;
    if (!main)
        return;
    // The hand-back; the routines may start the next transfer (this one holds no connection).
    const String file = FetchFile;
    switch (FetchKind) {
    case fkPatternGrid:
        main->LoadPatternGrid(file);
        break;
    case fkPatternPicture:
        main->PatternPicture = file;
        break;
    case fkSound:
        main->PlayFile(file);
        break;
    case fkPatternSound:
        main->PlayNextGameIs();
        break;
    case fkAdSpace1:
        main->adspace1->LoadFromFile(file);
        main->adspace1->Repaint();
        break;
    case fkAdSpace2:
        main->AdSpace2->LoadFromFile(file);
        main->AdSpace2->Repaint();
        break;
    default:
        break;
    }
}

void Tgifdownload::RemoveTempFile()
{
    if (!TempFile.empty()) {
        const String temp = FetchFolder(FetchKind) + TempFile;
        if (FileExists(temp))
            DeleteFile(temp);
    }
}

void Tgifdownload::FetchFailed()
{
    // Remembered before the message opens: a load that comes while it is open (the login's and
    // the post-game reset's load of the same logo) finds the failure and shows no second one.
    if (!fetchAddress_.empty() && failedFetches_.size() < kMaxFailedFetches)
        failedFetches_.insert(fetchAddress_);
    Hide();
    // With the file mode on, a body file is written whatever the reply status.
    RemoveTempFile();
    if (FetchKind == fkPatternGrid) {
        if (Form1)
            Form1->LoadPatternGrid("FAILED");
    } else if (FetchKind >= fkPatternPicture && FetchKind <= fkAdSpace1) {
        Application->MessageBox("Unable to Receive Image File: " + FetchFile, Application->Title, mbOK);
    }
}

void Tgifdownload::NMHTTP1ConnectionFailed(TObject*)
{
    MarkOutcome();
    FetchFailed();
}

void Tgifdownload::NMHTTP1Failure(TObject*)
{
    MarkOutcome();
    FetchFailed();
}

void Tgifdownload::NMHTTP1InvalidHost(TObject*)
{
    MarkOutcome();
    FetchFailed();
}

void Tgifdownload::NMHTTP1PacketRecvd(TObject*)
{
    // Errors here are dropped by the component: the bar then keeps its last position.
    if (NMHTTP1->TotalBytes() > 0)
        ProgressBar1->SetPosition(FetchProgress(NMHTTP1->ReceivedBytes(), NMHTTP1->TotalBytes()));
}
