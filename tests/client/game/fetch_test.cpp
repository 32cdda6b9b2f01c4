// Missing pictures and sounds fetched over real HTTP on loopback by the file fetcher, for every
// kind: where the file lands, what is handed back to the main window, and what a 404, a refused
// connection, an unknown host, a refused file name or a transfer cut short leave behind.
#include "clientfixture.h"
#include "giffile.h"
#include "filesizelimit.h"
#include "httpresponder.h"
#include "waitfor.h"
#include "wavfile.h"

#include "dialogs/gifdown.h"
#include "dialogs/winnersbox.h"
#include "media/mediaplayer.h"
#include "lineserver.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {
namespace fs = std::filesystem;

String SourceData(const String& name)
{
    std::ifstream in((fs::path(PL_DATA_DIR) / name).string(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}


// A reply of 200 with the body; its length is sent unless told otherwise.
HttpReply Ok(const String& body, bool sendLength = true, int delayMs = 0)
{
    HttpReply r;
    r.Body = body;
    r.SendLength = sendLength;
    r.DelayMs = delayMs;
    return r;
}

// A reply that announces length bytes, sends body and closes.
HttpReply Cut(const String& body, size_t length)
{
    HttpReply r = Ok(body, false);
    r.Headers = {{"Content-Length", IntToStr(static_cast<int64_t>(length))}};
    return r;
}

const char* kUnable = "Unable to Receive Image File: ";

class Fetch : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        for (const char* f : {"logo.gif", "NAgrid.gif", "grid.gif", "bingo.gif", "winnerbox.gif"})
            dir.Write(f, SourceData(f));
        WriteWav(dir.File("sounds/nextgameis.wav"), 30);
        Start();
        Form1->FilesHost = files.HostPort();
        Form1->ImageHost = images.HostPort();
        Form1->SoundOn = "TRUE";
        TMediaPlayer::ClearPlayHistory();
    }
    void TearDown() override
    {
        WaitFor([] {
            return Form1->PlayerModeName() != "Playing" && Form1->soundque->Items.Count() == 0;
        });
        ClientFixture::TearDown();
    }
    bool InFolder(const String& name) const { return fs::exists(fs::path(dir.File(name))); }
    // Every file of the program folder and the sound folder with the extension ".tmp".
    std::vector<String> TempFiles() const
    {
        std::vector<String> found;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.Path()))
            if (e.path().extension() == ".tmp")
                found.push_back(e.path().filename().string());
        return found;
    }
    size_t Requests() const { return files.Requests().size() + images.Requests().size(); }
    bool BoxShown(const String& text) const
    {
        for (const String& b : Boxes())
            if (b == text)
                return true;
        return false;
    }
    bool ErrorShown() const
    {
        for (const auto& m : App().Messages())
            if (m.IsError)
                return true;
        return false;
    }
    std::vector<String> Played() const { return TMediaPlayer::PlayHistory(); }

    HttpResponder files;    // FilesHost: grids, pattern pictures, sounds
    HttpResponder images;   // ImageHost: the advertising spaces
};

struct KindCase {
    int kind;
    const char* name;
    const char* folder;     // "" or "sounds/"
    const char* urlFolder;  // "/images/" or "/sounds/"
    bool fromImageHost;
};

const KindCase kKinds[] = {
    {fkPatternGrid, "pat01.gif", "", "/images/", false},
    {fkPatternPicture, "anyline.gif", "", "/images/", false},
    {fkSound, "null.wav", "sounds/", "/sounds/", false},
    {fkPatternSound, "pat01.wav", "sounds/", "/sounds/", false},
    {fkAdSpace1, "adspace2.gif", "", "/images/", true},
    {fkAdSpace2, "ad2.jpg", "", "/images/", true},
};

String Body(const KindCase& k)
{
    if (String(k.name) == "null.wav")
        return MakeWav(30);
    return SourceData("host/" + String(k.urlFolder).substr(1) + k.name);
}
}  // namespace

// Each kind asked for the way the main window asks: the body arrives through the temp file,
// lands under its own name in the kind's folder, and the main window gets it back.
TEST_F(Fetch, EveryKindLandsInItsFolderAndIsHandedBack)
{
    Form1->PatternSound = "pat01.wav";
    const std::function<void()> ask[] = {
        [] { Form1->LoadPatternGrid("pat01.gif"); },
        [] { Form1->LoadPatternPicture("anyline.gif"); },
        [] { Form1->CheckSound("null.wav"); },
        [] { Form1->PlayNextGameIs(); },
        [] { Form1->LoadAdPicture("adspace2.gif"); },
        [] { Form1->LoadAdSpace2("ad2.jpg"); },
    };
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const KindCase& k = kKinds[i];
        SCOPED_TRACE(k.name);
        HttpResponder& server = k.fromImageHost ? images : files;
        const size_t before = server.Requests().size();
        server.Route(String(k.urlFolder) + k.name, Ok(Body(k)));
        TMediaPlayer::ClearPlayHistory();
        App().ClearMessages();

        Dispatch(ask[i]);

        ASSERT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(server.Requests().back().Version, "HTTP/1.0");
        EXPECT_EQ(dir.Read(String(k.folder) + k.name), Body(k));
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(gifdownload->Visible());
        EXPECT_EQ(gifdownload->Label2->Caption(), k.name);
        EXPECT_EQ(gifdownload->ProgressBar1->Position(), 100);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        switch (k.kind) {
        case fkPatternGrid:
            EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "pat01.gif");
            EXPECT_EQ(Form1->anigrid2->Picture.FileName(), "pat01.gif");
            break;
        case fkPatternPicture:
            EXPECT_EQ(Form1->PatternPicture, "anyline.gif");
            EXPECT_TRUE(Form1->BingoGIF->Picture.Empty()) << "shown by the bingo, not by the fetch";
            break;
        case fkSound:
            EXPECT_TRUE(WaitFor([&] { return Played().size() >= 1; }));
            EXPECT_EQ(Played(), std::vector<String>{"sounds\\null.wav"});
            break;
        case fkPatternSound:
            EXPECT_TRUE(WaitFor([&] { return Played().size() >= 2; }));
            EXPECT_EQ(Played(), (std::vector<String>{"sounds\\nextgameis.wav", "sounds\\pat01.wav"}));
            break;
        case fkAdSpace1:
            EXPECT_EQ(Form1->adspace1->Picture.FileName(), "adspace2.gif");
            EXPECT_EQ(Form1->adspace1->Picture.Width(), 190);
            break;
        case fkAdSpace2:
            EXPECT_EQ(Form1->AdSpace2->Picture.FileName(), "ad2.jpg");
            EXPECT_EQ(Form1->AdSpace2->Picture.Width(), 190);
            break;
        }
    }
    EXPECT_EQ(files.Requests().size(), 4u);
    EXPECT_EQ(images.Requests().size(), 2u) << "the advertising spaces come from the image host";
}

// Every way of not getting the file, for every kind: nothing under the file's name, no temp
// file, the window gone, and the kind's own failure (the stand-by grid, the message, or silence
// for the second advertising space). Connection failures, replies that stop short and a server
// that goes silent also end with the component's error; a reply that is neither a success nor
// an error status, or that is not the file its name says, brings no file either.
TEST_F(Fetch, EveryFailureLeavesNoFileAndTellsTheKindsWay)
{
    struct Mode {
        const char* what;
        std::function<void(const KindCase&)> prepare;
        bool componentError;
        bool requested;
        bool fullDisk = false;
    };
    const String closed = "127.0.0.1:" + IntToStr(RefusingPort());
    auto route = [&](const KindCase& k, HttpReply r) {
        (k.fromImageHost ? images : files).Route(String(k.urlFolder) + k.name, r);
    };
    const Mode modes[] = {
        {"404", [](const KindCase&) {}, false, true},
        {"refused connection", [&](const KindCase&) { Form1->FilesHost = Form1->ImageHost = closed; }, true, false},
        {"unknown host", [](const KindCase&) { Form1->FilesHost = Form1->ImageHost = "no-such-host.invalid"; }, true, false},
        {"cut short of its length", [&](const KindCase& k) {
             const String body = Body(k);
             route(k, Cut(body.substr(0, body.size() / 2), body.size()));
         }, true, true},
        {"cut chunked reply", [&](const KindCase& k) {
             HttpReply r = Ok(Body(k));
             r.Chunked = true;
             r.SendBodyBytes = static_cast<long long>(Body(k).size() / 2);
             route(k, r);
         }, true, true},
        {"connection reset without a length", [&](const KindCase& k) {
             HttpReply r = Ok(Body(k), false);
             r.SendBodyBytes = static_cast<long long>(Body(k).size() / 2);
             r.End = HttpReply::Ending::Reset;
             route(k, r);
         }, true, true},
        {"server silent for 30 seconds", [&](const KindCase& k) {
             HttpReply r;
             r.Hang = true;
             route(k, r);
             // The stall is timed from the request on the wire: the clock moves once the server
             // holds the request (a slow machine may take longer than a few milliseconds).
             const size_t asked = Requests();
             auto* poll = new QTimer;
             QElapsedTimer waited;
             waited.start();
             QObject::connect(poll, &QTimer::timeout, [this, poll, asked, waited] {
                 if (Requests() <= asked && waited.elapsed() < 10000)
                     return;
                 poll->stop();
                 poll->deleteLater();
                 clock.Advance(30000);
             });
             poll->start(10);
         }, true, true},
        // Without a length the close ends the body: only the file's own format tells that it is
        // not whole (a JPEG without its end, a GIF without its trailer, a wave short of its data).
        {"cut without a length at 60 %", [&](const KindCase& k) {
             const String body = Body(k);
             route(k, Ok(body.substr(0, body.size() * 6 / 10), false));
         }, false, true},
        // The whole file on a disk that takes 100 bytes of it: most bodies fit the file's buffer
        // whole, so only its close fails; the component's error names the body file.
        {"a full disk", [&](const KindCase& k) { route(k, Ok(Body(k))); }, true, true, true},
        {"304 without a file", [&](const KindCase& k) {
             HttpReply r;
             r.Status = 304;
             route(k, r);
         }, false, true},
        {"a page of HTML with status 200", [&](const KindCase& k) {
             route(k, Ok("<html><body>Please log in to the hotel network</body></html>"));
         }, false, true},
    };
    for (const Mode& m : modes)
        for (const KindCase& k : kKinds) {
            SCOPED_TRACE(String(m.what) + " " + k.name);
            Form1->FilesHost = files.HostPort();
            Form1->ImageHost = images.HostPort();
            App().ClearMessages();
            Form1->anigrid1->Picture.Clear();
            gifdownload->ForgetFailedFetches();   // each case as the first of a login
            m.prepare(k);
            const size_t before = Requests();

            {
                std::optional<ScopedFileSizeLimit> full;
                if (m.fullDisk)
                    full.emplace(100);
                Dispatch([&] { gifdownload->Download(k.name, k.kind); });
            }

            EXPECT_EQ(Requests(), before + (m.requested ? 1 : 0));
            EXPECT_FALSE(InFolder(String(k.folder) + k.name));
            EXPECT_TRUE(TempFiles().empty());
            EXPECT_FALSE(gifdownload->Visible());
            EXPECT_EQ(ErrorShown(), m.componentError);
            EXPECT_EQ(BoxShown(kUnable + String(k.name)), k.kind != fkPatternGrid && k.kind != fkAdSpace2);
            if (k.kind == fkPatternGrid) {
                EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
            }
            if (m.fullDisk) {
                bool named = false;
                for (const auto& msg : App().Messages())
                    named = named || (msg.IsError && msg.Text.rfind("HTTP error: cannot write the body file ", 0) == 0);
                EXPECT_TRUE(named) << "the error names the body file";
            }
            files.CloseHeld();
            images.CloseHeld();
        }
}

// A file whose fetch failed is not asked for again before the next login, whatever asks for it
// and however often: no transfer, no window, no second message; the grid still gets its
// stand-by picture. The next login asks once more; the same name on another host is another
// file.
TEST_F(Fetch, AFailedFetchIsNotAskedForAgainBeforeTheNextLogin)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        HttpResponder& server = k.fromImageHost ? images : files;
        const size_t before = server.Requests().size();
        const String unable = kUnable + String(k.name);
        const bool told = k.kind != fkPatternGrid && k.kind != fkAdSpace2;
        App().ClearMessages();
        for (int i = 0; i < 20; ++i) {
            Form1->anigrid1->Picture.Clear();
            Dispatch([&] { gifdownload->Download(k.name, k.kind); });
            EXPECT_FALSE(gifdownload->Visible());
            if (k.kind == fkPatternGrid) {
                EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
            }
        }
        EXPECT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(Boxes(), told ? std::vector<String>{unable} : std::vector<String>{});

        HttpResponder other;
        (k.fromImageHost ? Form1->ImageHost : Form1->FilesHost) = other.HostPort();
        Dispatch([&] { gifdownload->Download(k.name, k.kind); });
        EXPECT_EQ(other.Requests().size(), 1u);
        (k.fromImageHost ? Form1->ImageHost : Form1->FilesHost) = server.HostPort();

        gifdownload->ForgetFailedFetches();
        Dispatch([&] { gifdownload->Download(k.name, k.kind); });
        EXPECT_EQ(server.Requests().size(), before + 2);
        EXPECT_EQ(Boxes().size(), told ? 3u : 0u);
        gifdownload->ForgetFailedFetches();
    }
}

// A name from the login reply or a host line that is not a plain file name fetches nothing and
// writes nothing: it fails as a fetch that failed.
TEST_F(Fetch, NamesWithFoldersDrivesOrControlsAreRefused)
{
    const char* names[] = {"../logo.gif", "..\\logo.gif", "images/pat01.gif", "sub\\a.gif", "C:a.gif",
        "x..gif", "a\x01.gif", "a\r\n.gif", "/etc/a.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        App().ClearMessages();
        files.Route(String("/images/") + name, Ok("GIF89a"));
        for (int kind : {fkPatternPicture, fkSound, fkAdSpace2}) {
            Dispatch([&] { gifdownload->Download(name, kind); });
            EXPECT_FALSE(gifdownload->Visible());
        }
        EXPECT_EQ(Boxes(), (std::vector<String>{kUnable + String(name), kUnable + String(name)}));
        Dispatch([&] { Form1->LoadPatternGrid(name); });
        EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()).parent_path() / "logo.tmp"));
}

TEST_F(Fetch, ACutTransferNeverReplacesTheFileThere)
{
    const String good = SourceData("host/images/pat01.gif");
    dir.Write("pat01.gif", good);
    files.Route("/images/pat01.gif", Cut("GIF89a-broken", 5000));
    Dispatch([] { gifdownload->Download("pat01.gif", fkPatternGrid); });
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(dir.Read("pat01.gif"), good);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
}

// Only GIF, JPG and WAV names are fetched (the three letters after the first dot), and sounds
// only while the sound is on; the window then stays up.
TEST_F(Fetch, WhatIsNotFetchedLeavesTheWindowShown)
{
    struct Case {
        const char* name;
        int kind;
        const char* soundOn;
    };
    const Case cases[] = {
        {"ball.jpeg", fkPatternPicture, "TRUE"},
        {"a.b.gif", fkPatternPicture, "TRUE"},
        {"pat07.wav", fkPatternSound, "FALSE"},
        {"null.wav", fkSound, "true"},
        {"pat07.gif", 9, "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gifdownload->Hide();
        Form1->SoundOn = c.soundOn;
        Dispatch([&] { gifdownload->Download(c.name, c.kind); });
        EXPECT_TRUE(gifdownload->Visible());
        EXPECT_EQ(gifdownload->Label2->Caption(), "filename");
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(Boxes().empty());

    Form1->SoundOn = "TRUE";
    files.Route("/images/logo2.GIF", Ok(SourceData("logo.gif")));
    Dispatch([] { gifdownload->Download("logo2.GIF", fkPatternPicture); });
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(InFolder("logo2.GIF"));
    EXPECT_FALSE(gifdownload->Visible());
}

// A system file is never fetched: the "please wait" window goes again at once, with a beep.
TEST_F(Fetch, SystemFileIsNotFetchedAndTheWindowGoesAgain)
{
    int shows = 0;
    gifdownload->OnShow = [&](TObject*) { ++shows; };
    for (const char* name : {"plupdate", "plupdate.exe", "pat07.gif"}) {
        SCOPED_TRACE(name);
        const int beeps = App().BeepCount();
        shows = 0;
        if (String(name) == "plupdate")
            Form1->EnsureFile(name);
        else
            Dispatch([&] { gifdownload->Download(name, fkSystemFile); });
        EXPECT_EQ(shows, 1);
        EXPECT_FALSE(gifdownload->Visible());
        EXPECT_EQ(App().BeepCount(), beeps + 1);
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(Boxes().empty());
    // A file that is there is not asked for at all.
    dir.Write("plupdate", "program");
    shows = 0;
    Form1->EnsureFile("plupdate");
    EXPECT_EQ(shows, 0);
}

// A second request made while a transfer waits is dropped; the first ends with its own rename
// and its own kind's hand-back.
TEST_F(Fetch, ARequestDuringATransferIsDropped)
{
    files.Route("/images/pat01.gif", Ok(SourceData("host/images/pat01.gif"), true, 150));
    images.Route("/images/adspace2.gif", Ok(SourceData("host/images/adspace2.gif")));
    bool asked = false;
    QTimer::singleShot(20, [&] {
        asked = true;
        Dispatch([] { Form1->LoadAdPicture("adspace2.gif"); });
    });
    Dispatch([] { Form1->LoadPatternGrid("pat01.gif"); });
    ASSERT_TRUE(asked);
    EXPECT_EQ(images.Requests().size(), 0u);
    EXPECT_FALSE(InFolder("adspace2.gif"));
    EXPECT_EQ(gifdownload->FetchKind, fkPatternGrid);
    EXPECT_EQ(Form1->anigrid2->Picture.FileName(), "pat01.gif");
    EXPECT_FALSE(gifdownload->Visible());
    EXPECT_TRUE(Boxes().empty());
}

// A reply without a length leaves the bar where it was; with one it counts up to 100.
TEST_F(Fetch, ProgressFollowsTheAnnouncedLength)
{
    gifdownload->ProgressBar1->SetPosition(37);
    files.Route("/images/pat01.gif", Ok(SourceData("host/images/pat01.gif"), false));
    Dispatch([] { gifdownload->Download("pat01.gif", fkPatternGrid); });
    EXPECT_TRUE(InFolder("pat01.gif"));
    EXPECT_EQ(gifdownload->ProgressBar1->Position(), 37);

    files.Route("/images/pat02.gif", Ok(SourceData("host/images/pat02.gif")));
    Dispatch([] { gifdownload->Download("pat02.gif", fkPatternGrid); });
    EXPECT_EQ(gifdownload->ProgressBar1->Position(), 100);
}

// A body that is not the picture or the wave file its name says never takes the name: a good
// file already there stays as it was, and a later fetch of a real file works.
TEST_F(Fetch, ABodyThatIsNotTheFileNeverReplacesTheFileThere)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        HttpResponder& server = k.fromImageHost ? images : files;
        const String path = String(k.urlFolder) + k.name;
        const String good = Body(k);
        dir.Write(String(k.folder) + k.name, good);
        server.Route(path, Ok("<html>404 - the page you asked for has moved</html>"));
        App().ClearMessages();

        Dispatch([&] { gifdownload->Download(k.name, k.kind); });

        EXPECT_EQ(dir.Read(String(k.folder) + k.name), good);
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(ErrorShown());

        DeleteFile(String(k.folder) + k.name);
        server.Route(path, Ok(good));
        gifdownload->ForgetFailedFetches();   // as at the next login
        Dispatch([&] { gifdownload->Download(k.name, k.kind); });
        EXPECT_EQ(dir.Read(String(k.folder) + k.name), good);
        EXPECT_TRUE(TempFiles().empty());
    }
}

// A sound that is a wave file but past the player's bounds (a very low rate, or a large file
// of a telephone rate) is refused like any body that is no sound: it never takes its name,
// nothing plays, the fetch's own message comes once and the sound stays on. A normal sound of
// the same size is taken and played.
TEST_F(Fetch, ASoundPastThePlayersBoundsNeverTakesItsName)
{
    struct Case {
        const char* what;
        int rate;
        size_t bytes;
        bool taken;
    } cases[] = {
        {"1 Hz", 1, 6000, false},
        {"10 Hz", 10, 6000, false},
        {"8000 Hz, 32 MB", 8000, size_t(kMaxWaveFileBytes) - 44, false},
        {"11025 Hz", 11025, 6000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String body = MakeWavOfSize({c.rate, 8, 1}, c.bytes);
        files.Route("/sounds/null.wav", Ok(body));
        TMediaPlayer::ClearPlayHistory();
        App().ClearMessages();
        gifdownload->ForgetFailedFetches();   // each case as the first of a login

        Dispatch([] { Form1->CheckSound("null.wav"); });

        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(gifdownload->Visible());
        EXPECT_EQ(Form1->SoundOn, "TRUE");
        if (c.taken) {
            EXPECT_EQ(dir.Read("sounds/null.wav").size(), body.size());
            EXPECT_TRUE(WaitFor([&] { return Played().size() >= 1; }));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_FALSE(InFolder("sounds/null.wav"));
            EXPECT_EQ(Boxes(), std::vector<String>{kUnable + String("null.wav")});
            EXPECT_TRUE(Played().empty());
        }
        DeleteFile("sounds\\null.wav");
    }
}

// Closing the main window while a file comes ends the transfer: no file, no temp file, no hand-
// back and not a word, neither the fetcher's message nor the default error box.
TEST_F(Fetch, QuittingDuringAFetchHandsNothingBack)
{
    HttpReply hang;
    hang.Hang = true;
    files.Route("/images/pat01.gif", hang);
    HttpReply midway = Ok(SourceData("host/images/pat02.gif"));
    midway.SendBodyBytes = 40;
    midway.End = HttpReply::Ending::Hold;
    files.Route("/images/pat02.gif", midway);
    Form1->Show();
    for (const char* name : {"pat01.gif", "pat02.gif"}) {
        SCOPED_TRACE(name);
        Form1->anigrid1->Picture.Clear();
        QTimer::singleShot(30, [] { Form1->Close(); });
        Dispatch([&] { Form1->LoadPatternGrid(name); });
        EXPECT_TRUE(App().Terminated());
        EXPECT_TRUE(App().Messages().empty()) << App().Messages().front().Text;
        EXPECT_FALSE(InFolder(name));
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(Form1->anigrid1->Picture.Empty()) << "neither the grid nor the stand-by grid";
        EXPECT_FALSE(gifdownload->Visible());
        EXPECT_FALSE(gifdownload->NMHTTP1->Connected());
        App().ClearTerminated();
        files.CloseHeld();
    }
}

// A file name goes into the URL encoded: the server is asked for exactly that name, and the file
// lands under it.
TEST_F(Fetch, NamesWithHashesAndBlanksAreFetchedExactly)
{
    struct Case {
        const char* name;
        int kind;
        const char* path;
        const char* file;
    };
    const Case cases[] = {
        {"a#1.gif", fkPatternPicture, "/images/a%231.gif", "a#1.gif"},
        {"my pic.gif", fkPatternPicture, "/images/my%20pic.gif", "my pic.gif"},
        {"50%+more?.jpg", fkAdSpace2, "/images/50%25%2Bmore%3F.jpg", "50%+more?.jpg"},
        {"my call#2.wav", fkSound, "/sounds/my%20call%232.wav", "sounds/my call#2.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponder& server = c.kind == fkAdSpace2 ? images : files;
        const String body = c.kind == fkSound ? MakeWav(30)
            : c.kind == fkAdSpace2            ? SourceData("host/images/ad2.jpg")
                                              : SourceData("logo.gif");
        server.Route(c.path, Ok(body));
        App().ClearMessages();
        Dispatch([&] { gifdownload->Download(c.name, c.kind); });
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().Path, c.path);
        EXPECT_EQ(dir.Read(c.file), body);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    }
    EXPECT_EQ(Form1->AdSpace2->Picture.FileName(), "50%+more?.jpg");
}

// ---- the loaders

TEST_F(Fetch, PresentPicturesAreShownWithoutAFetch)
{
    Dispatch([] { Form1->LoadAdPicture("logo.gif"); });
    EXPECT_EQ(Form1->adspace1->Picture.FileName(), "logo.gif");
    Dispatch([] { Form1->LoadAdSpace2("bingo.gif"); });
    EXPECT_EQ(Form1->AdSpace2->Picture.FileName(), "bingo.gif");
    Dispatch([] { Form1->LoadWinnersPicture("winnerbox.gif"); });
    EXPECT_EQ(winners->winbackdrop->Picture.FileName(), "winnerbox.gif");
    Dispatch([] { Form1->LoadPatternGrid("grid.gif"); });
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "grid.gif");
    EXPECT_EQ(Form1->anigrid2->Picture.FileName(), "grid.gif");
    Dispatch([] { Form1->LoadPatternPicture("bingo.gif"); });
    EXPECT_EQ(Form1->BingoGIF->Picture.FileName(), "bingo.gif");
    EXPECT_FALSE(Form1->BingoGIF->Visible()) << "shown at the bingo";
    Dispatch([] { Form1->LoadPatternGrid("FAILED"); });
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
    EXPECT_EQ(Form1->anigrid2->Picture.FileName(), "NAgrid.gif");
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Fetch, AtTheBingoThePatternPictureTakesTheBallMachinesPlace)
{
    Form1->Panel7->Show();
    Form1->AdSpace2->Show();
    Dispatch([] { Form1->ShowPatternPicture("bingo.gif"); });
    EXPECT_FALSE(Form1->Panel7->Visible());
    EXPECT_FALSE(Form1->AdSpace2->Visible());
    EXPECT_EQ(Form1->AdSpace2->Picture.FileName(), "logo.gif");
    EXPECT_TRUE(Form1->BingoGIF->Visible());
    EXPECT_EQ(Form1->BingoGIF->Picture.FileName(), "bingo.gif");
}

// Fetched at the game start, shown at the bingo; one whose fetch failed at the start is not
// asked for again at the bingo (nor reported again), and the picture from before stays.
TEST_F(Fetch, APatternPictureMissingAtTheStartIsShownAtTheBingo)
{
    files.Route("/images/corners.gif", Ok(SourceData("host/images/corners.gif")));
    Dispatch([] { Form1->LoadPatternPicture("corners.gif"); });
    EXPECT_EQ(Form1->PatternPicture, "corners.gif");
    Dispatch([] { Form1->ShowPatternPicture(Form1->PatternPicture); });
    EXPECT_EQ(Form1->BingoGIF->Picture.FileName(), "corners.gif");
    EXPECT_EQ(files.Requests().size(), 1u);

    Dispatch([] { Form1->LoadPatternPicture("square.gif"); });   // 404
    EXPECT_EQ(Boxes(), std::vector<String>{kUnable + String("square.gif")});
    Dispatch([] { Form1->ShowPatternPicture("square.gif"); });
    EXPECT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(Boxes(), std::vector<String>{kUnable + String("square.gif")});
    EXPECT_TRUE(Form1->BingoGIF->Visible());
    EXPECT_EQ(Form1->BingoGIF->Picture.FileName(), "corners.gif");
}

// The fetched backdrop is not put up by the fetch; the next load of the backdrop shows it.
TEST_F(Fetch, AFetchedWinnersBackdropShowsAtTheNextLoad)
{
    files.Route("/images/winners.gif", Ok(SourceData("winnerbox.gif")));
    Dispatch([] { Form1->LoadWinnersPicture("winners.gif"); });
    EXPECT_TRUE(InFolder("winners.gif"));
    EXPECT_TRUE(winners->winbackdrop->Picture.Empty());
    Dispatch([] { Form1->LoadWinnersPicture("winners.gif"); });
    EXPECT_EQ(winners->winbackdrop->Picture.FileName(), "winners.gif");
    EXPECT_EQ(files.Requests().size(), 1u);
}

// Hostile GIFs for each place a fetched picture goes (the pattern grid, the winners backdrop,
// the two advertising spaces): a picture of 1 x 1 whose first frame says 65535 x 65535 and
// decodes to four billion pixels is a failed picture at once, nothing under its name and the
// kind's own failure; a picture of the budget of a hundred frames of 1 x 1 without delay is
// taken and shown as its first frame, never played.
TEST_F(Fetch, AFrameBombIsAFailedPictureAndTinyFramesShowAsAStill)
{
    GifTestFrame bombFrame;
    bombFrame.width = bombFrame.height = 65535;
    bombFrame.codes = GifRunCodes(int64_t(65535) * 65535);
    const QByteArray bomb = GifFile(1, 1, {bombFrame, GifPlainFrame(1, 1, 0, 0, 0)}, true);
    std::vector<GifTestFrame> tiny;
    for (int i = 0; i < 100; ++i)
        tiny.push_back(GifPlainFrame(1, 1, i * 40, i * 40, 0, i % 2));
    const QByteArray tinyFrames = GifFile(4096, 4096, tiny, true);
    struct Place {
        int kind;
        const char* name;
        bool fromImageHost;
        std::function<void()> load;
        std::function<const TPicture&()> shown;
    } places[] = {
        {fkPatternGrid, "pat07.gif", false, [] { Form1->LoadPatternGrid("pat07.gif"); },
            []() -> const TPicture& { return Form1->anigrid1->Picture; }},
        {fkPatternPicture, "winners.gif", false, [] { Form1->LoadWinnersPicture("winners.gif"); },
            []() -> const TPicture& { return winners->winbackdrop->Picture; }},
        {fkAdSpace1, "logo1.gif", true, [] { Form1->LoadAdPicture("logo1.gif"); },
            []() -> const TPicture& { return Form1->adspace1->Picture; }},
        {fkAdSpace2, "ad2.gif", true, [] { Form1->LoadAdSpace2("ad2.gif"); },
            []() -> const TPicture& { return Form1->AdSpace2->Picture; }},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        HttpResponder& server = p.fromImageHost ? images : files;
        const String path = String("/images/") + p.name;
        server.Route(path, Ok(String(bomb.constData(), size_t(bomb.size()))));
        App().ClearMessages();
        Dispatch(p.load);
        EXPECT_FALSE(InFolder(p.name));
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(ErrorShown());
        EXPECT_EQ(BoxShown(kUnable + String(p.name)), p.kind == fkPatternPicture || p.kind == fkAdSpace1);
        if (p.kind == fkPatternGrid) {
            EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
        }

        // A failed fetch is asked for again only after the next web login.
        gifdownload->ForgetFailedFetches();
        server.Route(path, Ok(String(tinyFrames.constData(), size_t(tinyFrames.size()))));
        App().ClearMessages();
        Dispatch(p.load);
        if (p.kind == fkPatternPicture)
            Dispatch(p.load);   // the backdrop is shown by the next load
        EXPECT_TRUE(InFolder(p.name));
        EXPECT_TRUE(Boxes().empty());
        const TPicture& shown = p.shown();
        EXPECT_EQ(shown.FileName(), p.name);
        EXPECT_EQ(shown.Width(), 4096);
        EXPECT_FALSE(shown.Animated());
    }
}

// A required picture that is missing is the default error box's; the grids keep what they had.
TEST_F(Fetch, AMissingStandByGridIsAnErrorAndChangesNothing)
{
    Dispatch([] { Form1->LoadPatternGrid("grid.gif"); });
    DeleteFile("NAgrid.gif");
    Dispatch([] { Form1->LoadPatternGrid("FAILED"); });
    // Reported after the event that asked for it, so the step that asked goes on first.
    EXPECT_TRUE(WaitFor([this] { return ErrorShown(); }));
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "grid.gif");
    EXPECT_EQ(Form1->anigrid2->Picture.FileName(), "grid.gif");
    EXPECT_EQ(Requests(), 0u);
}

// The pattern code names its grid by the id in its last two characters; an id that would make
// the name a path is refused before anything is fetched.
TEST_F(Fetch, APatternCodesGridIsFetchedByItsId)
{
    files.Route("/images/pat01.gif", Ok(SourceData("host/images/pat01.gif")));
    Dispatch([] { Form1->SetPattern("A11000001"); });
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "pat01.gif");
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].Path, "/images/pat01.gif");

    for (const char* code : {"A110000/.", "A110000..", "A110000\\x"}) {
        SCOPED_TRACE(code);
        Form1->anigrid1->Picture.Clear();
        Dispatch([&] { Form1->SetPattern(code); });
        EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "NAgrid.gif");
    }
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

// The fetcher's own bound against a host that sends past it: a body of one byte more is refused
// (its length announced or not) and leaves no file; a body at the bound lands.
TEST_F(Fetch, ABodyPastTheFetchersBoundIsRefusedAndOneAtItLands)
{
    const int64_t bound = gifdownload->NMHTTP1->MaxBodyBytes;
    ASSERT_GT(bound, 0);
    // A picture, and after its end as many zero bytes as make the size.
    QImage picture(190, 85, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    auto padded = [&](int64_t size) {
        String body(jpeg.constData(), size_t(jpeg.size()));
        body.resize(size_t(size), '\0');
        return body;
    };
    for (const BoundReply& c : RepliesAtTheBound(bound)) {
        SCOPED_TRACE(c.What);
        App().ClearMessages();
        images.Route("/images/ad2.jpg", Ok(padded(c.Size), c.SendLength));
        gifdownload->ForgetFailedFetches();   // each case as the first of a login
        Dispatch([] { gifdownload->Download("ad2.jpg", fkAdSpace2); });
        EXPECT_EQ(InFolder("ad2.jpg"), c.Taken);
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(ErrorShown(), !c.Taken);
        if (c.Taken) {
            EXPECT_EQ(int64_t(fs::file_size(fs::path(dir.File("ad2.jpg")))), bound);
        }
    }
}
