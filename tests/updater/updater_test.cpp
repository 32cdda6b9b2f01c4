// The updater's window against a real HTTP server on 127.0.0.1: the transfer into a part file,
// the progress, the authenticity check of the file it opens, "Cancel", and every way a transfer
// can go wrong. The desktop's opener is recorded, nothing is started.
#include "httpresponder.h"
#include "updater.h"

#include "core/application.h"
#include "core/clock.h"
#include "os/codesign.h"
#include "os/diskspace.h"
#include "os/shell.h"
#include "tempdir.h"

#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {
// Folder holding the sample programs and trust.pem that the tests use.
const String kSignDir = PL_TESTSIGN_DIR;

// Reads a sample from the signing folder whole, as bytes.
String Sample(const String& name)
{
    std::ifstream in(kSignDir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One snapshot of the window: bytes received, the total it expects, the bar position and the
// status text.
struct Shown {
    int64_t received, total;
    int position;
    String text;
};

class UpdaterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().ClearMessages();
        App().ClearTerminated();
        // Each window reads its trust store from plwin32.ini in the temporary folder; tests that
        // need another setting rewrite or delete it.
        dir.Write("plwin32.ini", "TrustStore=" + kSignDir + "/trust.pem\n");
        // The desktop's opener is recorded, not run; returning openWorks decides whether the open
        // is reported as done.
        shell::SetRecorder([this](const shell::Request& r) {
            opened.push_back(r);
            return openWorks;
        });
        // Lets a paused reply go on once the window shows the bytes it holds.
        watch.setInterval(2);
        // A snapshot is taken only when the server waits, the socket holds exactly that many bytes
        // and the status starts with "<count> of ", so the window has caught up; at a pause at 700
        // with no length sent the text is "700 of 0 retrieved".
        QObject::connect(&watch, &QTimer::timeout, [this] {
            const int64_t at = server.PausedAt();
            if (at < 0 || form->AdSocket->ReceivedBytes() != at ||
                Status().rfind(IntToStr(at) + " of ", 0) != 0)
                return;
            atPause[at] = {at, form->AdSocket->TotalBytes(), form->ProgressBar1->Position(), Status()};
            if (onPause)
                onPause(at);
            // Resuming only after onPause means the test's checks see the transfer frozen at that
            // byte count.
            server.Resume();
        });
        guard.setSingleShot(true);
        // After 60 seconds the guard fails the test and aborts every connection, so the blocking
        // click still returns.
        QObject::connect(&guard, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the transfer did not end";
            server.AbortAll();
        });
    }
    void TearDown() override
    {
        form.reset();
        shell::SetRecorder(nullptr);
        App().ClearTerminated();
    }
    void Make(const String& url, const String& body = "kavotmp.exe", const String& run = "kavotmp.exe")
    {
        // Arguments: program name, update URL, the file to write the body into, and the file to
        // open.
        form = std::make_unique<updater::TForm1>(std::vector<String>{"plupdate", url, body, run});
        App().ClearTerminated();   // the window before may have ended the updater
        const auto show = form->AdSocket->OnPacketRecvd;
        // The window's handler runs first, so the snapshot holds what it has just shown.
        form->AdSocket->OnPacketRecvd = [this, show] {
            show();
            shown.push_back({form->AdSocket->ReceivedBytes(), form->AdSocket->TotalBytes(),
                form->ProgressBar1->Position(), form->StatusBar1->SimpleText()});
        };
    }
    // Presses "Update Now"; the click returns when the transfer is over.
    void UpdateNow()
    {
        // Both timers must run before the click, since the click only returns when the transfer is
        // over.
        watch.start();
        guard.start(60000);
        form->Button1->Click();
        guard.stop();
        watch.stop();
    }
    String Status() const { return form->StatusBar1->SimpleText(); }
    size_t Errors() const
    {
        // Counts messages flagged as errors, the error boxes a test expects.
        size_t n = 0;
        for (const MessageRecord& m : App().Messages())
            n += m.IsError;
        return n;
    }
    std::vector<String> OpenedFiles() const
    {
        std::vector<String> v;
        for (const shell::Request& r : opened) {
            // Each recorded request must go to the desktop's opener; their arguments are joined in
            // order.
            EXPECT_EQ(r.Program, shell::Opener());
            v.insert(v.end(), r.Args.begin(), r.Args.end());
        }
        return v;
    }

    ScopedTempDir dir;
    HttpResponder server;
    std::unique_ptr<updater::TForm1> form;
    std::vector<shell::Request> opened;
    bool openWorks = true;
    std::vector<Shown> shown;
    std::map<int64_t, Shown> atPause;
    std::function<void(int64_t)> onPause;
    QTimer watch, guard;
};

// Status text when the authenticity check refuses the file.
const char* const kFailedCheck = "Not opened: no trusted signature.";
}

TEST_F(UpdaterWindow, ShowsItsWindowAndTakesItsArguments)
{
    // The URL is only stored: nothing is fetched before "Update Now".
    Make("http://127.0.0.1:1/new.exe", "body.exe", "run.exe");
    EXPECT_EQ(form->Caption(), "Web Update");
    EXPECT_EQ(form->Width(), 228);
    EXPECT_EQ(form->Height(), 146);
    EXPECT_EQ(form->Button1->Caption(), "Update Now");
    EXPECT_EQ(form->Button2->Caption(), "Cancel");
    EXPECT_EQ(form->Label1->Caption(), "Software AutoUpdate Facility");
    EXPECT_EQ(form->ProgressBar1->Min(), 0);
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->UpdateUrl(), "http://127.0.0.1:1/new.exe");
    EXPECT_EQ(form->BodyFile(), "body.exe");
    EXPECT_EQ(form->RunFile(), "run.exe");
    EXPECT_EQ(form->TrustStore, kSignDir + "/trust.pem");
    EXPECT_TRUE(server.Requests().empty());   // nothing happens before "Update Now"
}

TEST_F(UpdaterWindow, ASignedFileIsOpenedOnceAfterItIsComplete)
{
    HttpReply r;
    r.Body = Sample("signed.exe");
    // A pause at 1000 bytes lets onPause look at the disk half-way through.
    r.PauseAt = {1000};
    server.Route("/updates/plwin32.exe", r);
    Make(server.Url("/updates/plwin32.exe"));
    onPause = [this](int64_t) {
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(FileExists("kavotmp.exe"));   // the body grows in the part file
        EXPECT_TRUE(FileExists("kavotmp.exe.part"));
    };
    UpdateNow();
    // Once complete, the part file has taken the final name and that file is opened once.
    EXPECT_EQ(OpenedFiles(), std::vector<String>{dir.File("kavotmp.exe")});
    EXPECT_TRUE(dir.Read("kavotmp.exe") == r.Body);
    EXPECT_FALSE(FileExists("kavotmp.exe.part"));
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(atPause.size(), 1u);
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
}

TEST_F(UpdaterWindow, OnlyAnIntactFileSignedUnderTheTrustStoreIsOpened)
{
    const char* const samples[] = {"unsigned.exe", "tampered.exe", "untrusted.exe"};
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        opened.clear();
        // The same route is given a new body each round, and Make builds a fresh window.
        server.Route("/f.exe", {200, Sample(sample)});
        Make(server.Url("/f.exe"));
        UpdateNow();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(Status(), kFailedCheck);
        EXPECT_FALSE(form->Ended());    // the window stays until closed or cancelled
        // The body was checked before it took the name of the file to open: it is not kept.
        EXPECT_FALSE(FileExists("kavotmp.exe"));
        EXPECT_FALSE(FileExists("kavotmp.exe.part"));
    }
}

TEST_F(UpdaterWindow, WithoutATrustStoreNothingIsOpened)
{
    // Without plwin32.ini the window has no trust store, and the check refuses before anything is
    // opened.
    DeleteFile("plwin32.ini");
    server.Route("/f.exe", {200, Sample("signed.exe")});
    Make(server.Url("/f.exe"));
    UpdateNow();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Status(), "Not opened: no trust store is set up.");
}

TEST_F(UpdaterWindow, ReplyWithoutLengthShowsTheCountAndLeavesTheBar)
{
    HttpReply r;
    r.Body = Sample("signed.exe");
    // Without Content-Length the total stays 0: the status counts bytes against 0 and the bar
    // never moves, yet the signed file is still opened.
    r.SendLength = false;
    r.PauseAt = {700, 1500};
    server.Route("/f.exe", r);
    Make(server.Url("/f.exe"));
    UpdateNow();
    ASSERT_EQ(atPause.size(), 2u);
    EXPECT_EQ(atPause[700].text, "700 of 0 retrieved");
    EXPECT_EQ(atPause[1500].text, "1500 of 0 retrieved");
    for (const Shown& s : shown)
        EXPECT_EQ(s.position, 0);
    EXPECT_EQ(OpenedFiles().size(), 1u);
}

TEST_F(UpdaterWindow, ThirtyMegabytesShowExactPercentages)
{
    const int64_t size = 30000000;
    HttpReply r;
    r.Size = size;
    r.PauseAt = {1, 150000, 450000, 21450000, 21474837, 22350000, 29999999};
    server.Route("/big.exe", r);
    // Another file is opened, so the body is kept as it came.
    Make(server.Url("/big.exe"), "kavotmp.exe", "other.exe");
    UpdateNow();
    // 450000 of 30000000 is 1.5% and shows 2, 150000 is 0.5% and shows 0, 22350000 is 74.5% and
    // shows 74, so halves go to the even number; 21474837 times 100 passes 2147483647, the largest
    // 32-bit int, and must still show 72.
    const std::map<int64_t, int> expected = {{1, 0}, {150000, 0}, {450000, 2}, {21450000, 72},
        {21474837, 72}, {22350000, 74}, {29999999, 100}};
    ASSERT_EQ(atPause.size(), expected.size());
    for (const auto& [at, position] : expected) {
        EXPECT_EQ(atPause[at].position, position) << at;
        EXPECT_EQ(atPause[at].text, IntToStr(at) + " of 30000000 retrieved");
    }
    // The bar never goes back and never passes 100 across all snapshots.
    int last = 0;
    for (const Shown& s : shown) {
        EXPECT_GE(s.position, last);
        EXPECT_LE(s.position, 100);
        last = s.position;
    }
    EXPECT_EQ(shown.back().received, size);
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    const String got = dir.Read("kavotmp.exe");
    ASSERT_EQ(static_cast<int64_t>(got.size()), size);
    // The kept body equals MadeBody byte for byte, though opening other.exe fails as missing.
    EXPECT_TRUE(got == MadeBody(size));
    EXPECT_EQ(Status(), "Not opened: the file is missing.");
}

TEST_F(UpdaterWindow, RedirectLeadsToTheFinalBodyOnly)
{
    HttpReply moved;
    moved.Status = 302;
    moved.Headers = {{"Location", server.Url("/new/plwin32.exe")}};
    moved.Body = "<html>moved</html>";
    server.Route("/old.exe", moved);
    HttpReply r;
    r.Body = Sample("signed.exe");
    r.PauseAt = {10};
    server.Route("/new/plwin32.exe", r);
    Make(server.Url("/old.exe"));
    // The pause at byte 10 of the final body checks that nothing was opened from the redirect
    // page.
    onPause = [this](int64_t) { EXPECT_TRUE(opened.empty()); };
    UpdateNow();
    // The server saw the old path, then the new one, and nothing else.
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/old.exe", "/new/plwin32.exe"}));
    EXPECT_EQ(OpenedFiles().size(), 1u);
    EXPECT_TRUE(dir.Read("kavotmp.exe") == r.Body);
}

TEST_F(UpdaterWindow, ErrorPageIsNeverOpenedAndAnEarlierFileStays)
{
    dir.Write("kavotmp.exe", Sample("signed.exe"));   // from an earlier run
    Make(server.Url("/missing.exe"));                 // the server answers 404
    UpdateNow();
    // The 404 page is neither kept nor opened: the earlier file stays, and only the status text
    // reports it, with no error box.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Status(), "Server answered 404; nothing was opened.");
    EXPECT_TRUE(dir.Read("kavotmp.exe") == Sample("signed.exe"));
    EXPECT_FALSE(FileExists("kavotmp.exe.part"));
    EXPECT_FALSE(form->Ended());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(UpdaterWindow, CutTransferKeepsTheEarlierGoodFile)
{
    const String good = Sample("signed.exe");
    dir.Write("kavotmp.exe", good);
    HttpReply cut;
    cut.Size = 200000;
    cut.CloseAt = 100000;       // announces 200000, sends half and closes
    server.Route("/cut.exe", cut);
    HttpReply reset;
    reset.Size = 200000;
    reset.SendLength = false;
    reset.ResetAt = 100000;     // no length, the connection is reset half-way
    server.Route("/reset.exe", reset);
    // Both the orderly close short of the announced length and the reset end the transfer without
    // replacing the earlier file, and the window is idle again.
    for (const char* path : {"/cut.exe", "/reset.exe"}) {
        SCOPED_TRACE(path);
        App().ClearMessages();
        Make(server.Url(path));
        UpdateNow();
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(dir.Read("kavotmp.exe") == good);
        EXPECT_FALSE(FileExists("kavotmp.exe.part"));
        EXPECT_FALSE(form->Ended());
        EXPECT_FALSE(form->Transferring());
    }
    // Idle again: a whole transfer now goes through.
    server.Route("/cut.exe", {200, good});
    Make(server.Url("/cut.exe"));
    UpdateNow();
    EXPECT_EQ(OpenedFiles().size(), 1u);
}

TEST_F(UpdaterWindow, FailedGetShowsTheErrorBoxAndReturnsToIdle)
{
    dir.Write("kavotmp.exe", "earlier");
    const String urls[] = {"", "http://127.0.0.1:1/plwin32.exe", "http://no-such-host.invalid/x.exe"};
    for (const String& url : urls) {
        SCOPED_TRACE(url);
        App().ClearMessages();
        Make(url);
        UpdateNow();
        EXPECT_EQ(Errors(), 1u);
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(form->Ended());
        EXPECT_FALSE(form->Transferring());
        EXPECT_TRUE(dir.Read("kavotmp.exe") == "earlier");
        EXPECT_FALSE(FileExists("kavotmp.exe.part"));
    }
    // "Update Now" can be pressed again.
    server.Route("/f.exe", {200, Sample("signed.exe")});
    Make(server.Url("/f.exe"));
    UpdateNow();
    EXPECT_EQ(OpenedFiles().size(), 1u);
}

TEST_F(UpdaterWindow, BodyFileThatCannotBeWrittenIsAnError)
{
    server.Route("/f.exe", {200, Sample("signed.exe")});
    // The body file's folder does not exist, so writing fails with an error box and nothing is
    // opened.
    Make(server.Url("/f.exe"), "no-such-folder/kavotmp.exe", "no-such-folder/kavotmp.exe");
    UpdateNow();
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(form->Ended());
}

TEST_F(UpdaterWindow, CancelBeforeUpdateOpensOnlyAFileThatPassesAndEnds)
{
    struct Case { const char* leftover; bool opens; };
    // A leftover kavotmp.exe is opened on Cancel only if it passes the check; with none there
    // nothing is opened; the updater ends every time.
    const Case cases[] = {{"signed.exe", true}, {"unsigned.exe", false}, {"tampered.exe", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftover ? c.leftover : "none");
        opened.clear();
        // Clears the previous round's file before each case.
        DeleteFile("kavotmp.exe");
        if (c.leftover)
            dir.Write("kavotmp.exe", Sample(c.leftover));
        // /never.exe is never fetched, since only Cancel is pressed.
        Make(server.Url("/never.exe"));
        form->Button2->Click();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_TRUE(form->Ended());
    }
    // Without a third argument nothing is opened, and the updater ends all the same.
    opened.clear();
    form = std::make_unique<updater::TForm1>(std::vector<String>{"plupdate"});
    form->Button2->Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(form->Ended());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdaterWindow, CancelDuringTheTransferEndsTheUpdaterWhenItIsOver)
{
    HttpReply r;
    r.Body = Sample("signed.exe");
    r.PauseAt = {500};
    server.Route("/signed.exe", r);
    r.Body = Sample("unsigned.exe");
    server.Route("/unsigned.exe", r);
    r.Body = Sample("signed.exe");
    r.SendLength = false;
    r.ResetAt = 1500;
    // Every route pauses at 500 so onPause can press Cancel mid-transfer; the reset route also
    // sends no length and resets at 1500.
    server.Route("/reset.exe", r);
    struct Case { const char* path; size_t opens; const char* kept; size_t errors; };
    // An unsigned body never takes the place of the file from before.
    const Case cases[] = {{"/signed.exe", 1, "signed.exe", 0}, {"/unsigned.exe", 0, "signed.exe", 0},
        {"/reset.exe", 0, "signed.exe", 1}};
    // The cases depend on order: the first leaves the signed body in kavotmp.exe, which the next
    // two must leave in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        opened.clear();
        App().ClearMessages();
        Make(server.Url(c.path));
        onPause = [this](int64_t) {
            // Cancel does not end the window while bytes are still coming; it ends once the
            // transfer is over.
            form->Button2->Click();
            EXPECT_FALSE(form->Ended());   // the transfer goes on
        };
        UpdateNow();
        EXPECT_EQ(opened.size(), c.opens);
        EXPECT_TRUE(dir.Read("kavotmp.exe") == Sample(c.kept));
        EXPECT_EQ(Errors(), c.errors);     // a failed transfer is shown before the updater ends
        EXPECT_TRUE(form->Ended());
    }
}

TEST_F(UpdaterWindow, UpdateNowDuringTheTransferIsIgnored)
{
    HttpReply r;
    r.Body = Sample("signed.exe");
    r.PauseAt = {500};
    server.Route("/f.exe", r);
    Make(server.Url("/f.exe"));
    // A second "Update Now" at the pause starts no second request and shows no error.
    onPause = [this](int64_t) { form->Button1->Click(); };
    UpdateNow();
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(OpenedFiles().size(), 1u);
}

TEST_F(UpdaterWindow, ClosingDuringTheTransferEndsAtOnceAndOpensNothing)
{
    HttpReply r;
    r.Body = Sample("signed.exe");
    r.PauseAt = {600};
    server.Route("/f.exe", r);
    Make(server.Url("/f.exe"));
    // Closing at the pause aborts the transfer at once: 600 bytes received, the application
    // terminated, and neither the part file nor the final file left.
    onPause = [this](int64_t) { form->Close(); };
    UpdateNow();
    EXPECT_EQ(form->AdSocket->LastEnd(), heAborted);
    EXPECT_EQ(form->AdSocket->ReceivedBytes(), 600);   // the rest of the body never came
    EXPECT_TRUE(App().Terminated());
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(Errors(), 0u);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(FileExists("kavotmp.exe"));
    EXPECT_FALSE(FileExists("kavotmp.exe.part"));
}

TEST_F(UpdaterWindow, FailedOpenAfterAPassedCheckIsShownAndTheWindowStays)
{
    // The opener reports failure, so the file passes the check but the window stays with its
    // status text.
    openWorks = false;
    server.Route("/f.exe", {200, Sample("signed.exe")});
    Make(server.Url("/f.exe"));
    UpdateNow();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Status(), "Checked, but it could not be opened.");
    EXPECT_FALSE(form->Ended());
}

TEST_F(UpdaterWindow, OverlongArgumentIsRefusedNotCut)
{
    // A 300-character path makes the URL argument longer than 256 characters; the window refuses
    // it and keeps an empty URL.
    const String url = server.Url("/" + String(300, 'a') + ".exe");
    form = std::make_unique<updater::TForm1>(std::vector<String>{"plupdate", url, "kavotmp.exe", "kavotmp.exe"});
    EXPECT_EQ(form->UpdateUrl(), "");
    EXPECT_EQ(form->StatusBar1->SimpleText(), "Argument 1 is longer than 256 characters.");
    form->Button1->Click();
    EXPECT_EQ(Errors(), 1u);                // an empty URL ends in the error box
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdaterWindow, StalledServerEndsTheTransferAndTheUpdaterIsIdle)
{
    // The window's clock is a ManualClock, so the stall time passes without waiting.
    ManualClock clock;
    Clock::Install(&clock);
    dir.Write("kavotmp.exe", "earlier");
    HttpReply r;
    r.Size = 5000;
    r.StallAt = 1000;
    server.Route("/f.exe", r);
    Make(server.Url("/f.exe"));
    QTimer stall;
    stall.setInterval(2);
    // Once the window shows 1000 bytes, 29000 ms is still too little for the stall limit, while
    // 30500 ms in all ends the transfer as stalled.
    QObject::connect(&stall, &QTimer::timeout, [&] {
        if (!shown.empty() && shown.back().received == 1000) {
            stall.stop();
            clock.Advance(29000);
            EXPECT_TRUE(form->Transferring());   // not yet
            clock.Advance(1500);
        }
    });
    stall.start();
    UpdateNow();
    Clock::Install(nullptr);
    EXPECT_EQ(form->AdSocket->LastEnd(), heStalled);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(form->Transferring());
    EXPECT_FALSE(form->Ended());
    EXPECT_EQ(dir.Read("kavotmp.exe"), "earlier");
    EXPECT_FALSE(FileExists("kavotmp.exe.part"));
}

// A complete, successful reply that is no signed program (a captive portal's page) never takes
// the place of the good file from an earlier run: it is checked first, refused and dropped, and
// "Cancel" then opens the earlier file, which still passes.
TEST_F(UpdaterWindow, ACaptivePortalPageLeavesTheEarlierGoodFile)
{
    const String good = Sample("signed.exe");
    const String portal = "<html>Please log in to the network</html>";
    ASSERT_EQ(portal.size(), 41u);
    // The file to open is named three ways, differing in case or a "./" prefix; each time the
    // refusal keeps plwin32.exe and Cancel opens dir.File("plwin32.exe").
    for (const char* run : {"plwin32.exe", "PLWIN32.EXE", "./plwin32.exe"}) {
        SCOPED_TRACE(run);
        opened.clear();
        dir.Write("plwin32.exe", good);
        server.Route("/updates/plwin32.exe", {200, portal, {{"Content-Type", "text/html"}}});
        Make(server.Url("/updates/plwin32.exe"), "plwin32.exe", run);
        UpdateNow();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(Status(), kFailedCheck);
        EXPECT_TRUE(dir.Read("plwin32.exe") == good);
        EXPECT_FALSE(FileExists("plwin32.exe.part"));
        EXPECT_FALSE(form->Ended());
        EXPECT_EQ(Errors(), 0u);
        form->Button2->Click();
        EXPECT_EQ(OpenedFiles(), std::vector<String>{dir.File("plwin32.exe")});
        EXPECT_TRUE(form->Ended());
    }
}

// The fetched file never fills the disk: with the reserve of the settings, a length that does
// not fit is refused before a byte is written, and a body without one stops at the reserve;
// the earlier file stays either way.
TEST_F(UpdaterWindow, TheFileNeverEatsIntoTheDiskReserve)
{
    dir.Write("plwin32.ini", "TrustStore=" + kSignDir + "/trust.pem\nDiskReserveMB=10\n");
    // DiskReserveMB=10 means 10 × 1024 × 1024 = 10485760 bytes; the reader reports 200000 bytes
    // above that, so at most 200000 bytes fit.
    const int64_t reserve = 10 * 1024 * 1024;
    diskspace::SetReader([reserve](const String&) { return reserve + 200000; });
    dir.Write("kavotmp.exe", "earlier");
    HttpReply lying;
    lying.Size = 5000;
    // 1099511627776 bytes, 2 to the 40th, far beyond the 200000 that fit.
    lying.DeclaredLength = 1099511627776;
    server.Route("/lying.exe", lying);
    HttpReply endless;
    endless.Size = 3000000;
    // Without a length the 3000000 bytes must be stopped as they pass the reserve.
    endless.SendLength = false;
    server.Route("/endless.exe", endless);
    for (const char* path : {"/lying.exe", "/endless.exe"}) {
        SCOPED_TRACE(path);
        App().ClearMessages();
        Make(server.Url(path));
        EXPECT_EQ(form->DiskReserveBytes, reserve);
        UpdateNow();
        EXPECT_EQ(form->AdSocket->LastEnd(), heNoRoom);
        ASSERT_EQ(Errors(), 1u);
        EXPECT_NE(App().Messages().back().Text.find("would leave less than 10485760 bytes free on the disk"), String::npos)
            << App().Messages().back().Text;
        // Neither case gets past the 200000 bytes that fit.
        EXPECT_LE(form->AdSocket->ReceivedBytes(), 200000);
        EXPECT_EQ(dir.Read("kavotmp.exe"), "earlier");
        EXPECT_FALSE(FileExists("kavotmp.exe.part"));
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(form->Transferring());
    }
    diskspace::SetReader(nullptr);
}

// The window goes on while the authenticity check runs: "Cancel" pressed meanwhile neither
// checks nor opens the file a second time, and the updater ends once the check is over.
TEST_F(UpdaterWindow, CancelDuringTheCheckOpensTheFileOnce)
{
    const String flag = dir.File("go-on");
    // The check runs this script until the timer writes go-on, so it stays busy as long as the
    // test needs; its exit 0 lets the file pass.
    dir.Write("tool.sh", "#!/bin/sh\nwhile [ ! -e '" + flag + "' ]; do sleep 0.01; done\nexit 0\n");
    ::chmod(dir.File("tool.sh").c_str(), 0755);
    // The tool in use is kept and put back after the transfer.
    const String tool = codesign::Tool();
    codesign::SetTool(dir.File("tool.sh"));
    server.Route("/f.exe", {200, Sample("signed.exe")});
    Make(server.Url("/f.exe"));
    int cancels = 0;
    QTimer press;
    press.setInterval(5);
    // While the check runs, three rounds press Cancel and then Update Now, neither of which ends
    // the window; the next tick writes go-on and lets the check finish.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!form->Checking())
            return;
        if (cancels < 3) {
            ++cancels;
            form->Button2->Click();
            form->Button1->Click();
            EXPECT_FALSE(form->Ended());
        } else
            dir.Write("go-on", "");
    });
    press.start();
    UpdateNow();
    press.stop();
    codesign::SetTool(tool);
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(OpenedFiles(), std::vector<String>{dir.File("kavotmp.exe")});
    // One request and one open show that neither button started a second fetch or check.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(form->Ended());
}

// A slow but steady line gets its update whole, however long it takes; one that trickles (a byte
// every five seconds) is given up as a failed connection within a window of the rate floor, and
// the file from before stays. Both on the program's clock.
TEST_F(UpdaterWindow, ASlowSteadyLineCompletesATrickleIsGivenUp)
{
    struct Case {
        const char* what;
        int64_t size, piece, stepMs;
        THTTPEnd end;
    };
    const Case cases[] = {
        {"1,250 bytes a second over three minutes", 225000, 1250, 1000, heComplete},
        {"a byte every five seconds", 5000, 1, 5000, heTooSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        Clock::Install(&clock);
        App().ClearMessages();
        dir.Write("kavotmp.exe", "earlier");
        HttpReply r;
        r.Size = c.size;
        // A pause every piece bytes: 225000 bytes by 1250 gives pauses at 1250 up to 223750, 179
        // of them, and at 1000 ms each the clock moves 179 s in all.
        for (int64_t at = c.piece; at < c.size; at += c.piece)
            r.PauseAt.push_back(at);
        server.Route("/f.exe", r);
        Make(server.Url("/f.exe"));
        const int64_t start = clock.NowMs();
        // The program's clock only moves at pauses, by stepMs each time, so the rate is what the
        // test sets, not what the machine manages.
        onPause = [&](int64_t) { clock.Advance(c.stepMs); };
        UpdateNow();
        onPause = nullptr;
        Clock::Install(nullptr);
        EXPECT_EQ(form->AdSocket->LastEnd(), c.end);
        if (c.end == heComplete) {
            EXPECT_EQ(form->AdSocket->ReceivedBytes(), c.size);
            EXPECT_GE(clock.NowMs() - start, 2 * kHttpRateWindowMs);   // past more than one window
            // A made-up body is no signed program: it is checked and refused, not opened.
            EXPECT_TRUE(opened.empty());
        } else {
            // A trickle must be given up within one rate window plus one step.
            EXPECT_LE(clock.NowMs() - start, kHttpRateWindowMs + c.stepMs);
            EXPECT_EQ(Errors(), 1u);
            EXPECT_EQ(dir.Read("kavotmp.exe"), "earlier");
        }
        EXPECT_FALSE(FileExists("kavotmp.exe.part"));
        EXPECT_FALSE(form->Transferring());
        // Snapshots are cleared so the next case starts with none.
        atPause.clear();
        shown.clear();
    }
}
