// The desktop's "open" and the authenticity check: what is handed on, and what is refused.
#include "core/clock.h"
#include "os/codesign.h"
#include "os/shell.h"
#include "tempdir.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Shell, WebAddresses)
{
    struct Case { const char* address; bool web; };
    const Case cases[] = {
        {"http://localhost/", true},
        {"https://example.org/a/chalform.htm", true},
        {"HTTP://Example.org/", true},
        {"http://example.org/a very long page name that goes well past sixty-four characters.htm", false},
        {"http://example.org/a-very-long-page-name-that-goes-well-past-sixty-four-characters.htm", true},
        {"", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"http://example.org/\"x", false},
        {"http://example.org/\nx", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::IsWebAddress(c.address), c.web) << c.address;
}

TEST(Shell, RequestsReachTheRecorderWordForWord)
{
    std::vector<shell::Request> seen;
    shell::SetRecorder([&](const shell::Request& r) { seen.push_back(r); return true; });
    EXPECT_TRUE(shell::Open("a file.exe"));
    EXPECT_TRUE(shell::Start("./plupdate", {"http://h/x y", "b\"c", "d"}));
    EXPECT_FALSE(shell::Open(""));
    shell::SetRecorder(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Program, shell::Opener());
    EXPECT_EQ(seen[0].Args, std::vector<String>{"a file.exe"});
    EXPECT_EQ(seen[1].Program, "./plupdate");
    EXPECT_EQ(seen[1].Args, (std::vector<String>{"http://h/x y", "b\"c", "d"}));
}

// The desktop's opener answers with its status: one that has no way to open the file (xdg-open
// without a handler ends with 3) is a failure, as is an opener that cannot start.
TEST(Shell, AnOpenerThatFailsIsReported)
{
    ScopedTempDir dir;
    dir.Write("fails.sh", "#!/bin/sh\nexit 3\n");
    dir.Write("opens.sh", "#!/bin/sh\nexit 0\n");
    for (const char* f : {"fails.sh", "opens.sh"})
        ASSERT_EQ(chmod(dir.File(f).c_str(), 0755), 0);
    const String before = shell::Opener();
    struct Case { String opener; bool opened; };
    const Case cases[] = {
        {dir.File("fails.sh"), false},
        {dir.File("opens.sh"), true},
        {dir.File("no-such-opener"), false},
    };
    for (const Case& c : cases) {
        shell::SetOpener(c.opener);
        EXPECT_EQ(shell::Open(dir.File("package.exe")), c.opened) << c.opener;
    }
    shell::SetOpener(before);
}

// The wait for the opener's answer is not a freeze: a timer due meanwhile fires, as it would
// under an open box, and the answer still decides.
TEST(Shell, TheProgramGoesOnWhileTheOpenerAnswers)
{
    ScopedTempDir dir;
    dir.Write("slow.sh", "#!/bin/sh\nsleep 1\nexit 3\n");
    ASSERT_EQ(chmod(dir.File("slow.sh").c_str(), 0755), 0);
    const String before = shell::Opener();
    shell::SetOpener(dir.File("slow.sh"));
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    EXPECT_FALSE(shell::Open(dir.File("package.exe")));
    EXPECT_TRUE(ticked);
    shell::SetOpener(before);
}

TEST(Shell, AProgramThatCannotStartIsReported)
{
    ScopedTempDir dir;
    EXPECT_FALSE(shell::Start(dir.File("no-such-program"), {}));
}

TEST(CodeSign, FailsWithoutFileStoreOrTool)
{
    ScopedTempDir dir;
    dir.Write("store.pem", "not a certificate");
    dir.Write("unsigned.exe", "MZ not really a program");
    EXPECT_FALSE(codesign::Verify(dir.File("missing.exe"), dir.File("store.pem")).Passed);
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), "").Passed);
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), dir.File("missing.pem")).Passed);
    String tool = codesign::Tool();
    codesign::SetTool(dir.File("no-such-tool"));
    codesign::Result r = codesign::Verify(dir.File("unsigned.exe"), dir.File("store.pem"));
    codesign::SetTool(tool);
    EXPECT_FALSE(r.Passed);
    EXPECT_FALSE(r.Reason.empty());
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), dir.File("store.pem")).Passed);
}

TEST(CodeSign, OnlyAnIntactProgramSignedUnderTheStorePasses)
{
    const String dir = PL_TESTSIGN_DIR;
    const String store = dir + "/trust.pem";
    struct Case { const char* file; bool passes; };
    const Case cases[] = {
        {"signed.exe", true},
        {"unsigned.exe", false},
        {"tampered.exe", false},
        {"untrusted.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codesign::Verify(dir + "/" + c.file, store).Passed, c.passes) << c.file;
    // Signed, but checked against a store that does not hold its issuer.
    EXPECT_FALSE(codesign::Verify(dir + "/signed.exe", dir + "/untrusted.pem").Passed);
}

namespace {
// A stand-in for the verifying tool: a script that does what the test needs, then exits.
String FakeTool(const ScopedTempDir& dir, const String& body)
{
    dir.Write("tool.sh", "#!/bin/sh\n" + body + "\n");
    ::chmod(dir.File("tool.sh").c_str(), 0755);
    return dir.File("tool.sh");
}

struct ToolSwap {
    String before = codesign::Tool();
    explicit ToolSwap(const String& tool) { codesign::SetTool(tool); }
    ~ToolSwap() { codesign::SetTool(before); }
};
}

// The certificate of cdp.exe names a revocation list at a loopback address; there a server
// takes connections and never answers (or nothing listens at all). The check fetches nothing,
// so it neither hangs nor fails the program; revocation is checked against a local list only.
TEST(CodeSign, TheCheckNeedsNoNetworkAndUsesTheLocalRevocationList)
{
    const String dir = PL_TESTSIGN_DIR;
    const String store = dir + "/trust.pem";
    const String list = dir + "/revoked.pem";
    QTcpServer silent;
    // The address is fixed by the sample's certificate; another test may hold it for a moment.
    bool listening = false;
    for (int i = 0; i < 100 && !(listening = silent.listen(QHostAddress("127.43.0.1"), 8089)); ++i)
        QThread::msleep(100);
    int connections = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.nextPendingConnection())
            ++connections;   // kept open, never answered
    });
    struct Case { const char* file; const char* list; bool passes; };
    const Case cases[] = {
        {"cdp.exe", "", true},
        {"cdp.exe", "revoked.pem", true},
        {"signed.exe", "revoked.pem", true},
        {"revoked.exe", "", true},              // no list given: nothing to tell it is revoked
        {"revoked.exe", "revoked.pem", false},
        {"tampered.exe", "revoked.pem", false},
    };
    for (const Case& c : cases) {
        const String l = *c.list ? dir + "/" + c.list : String();
        const codesign::Result r = codesign::Verify(dir + "/" + c.file, store, l);
        EXPECT_EQ(r.Passed, c.passes) << c.file << " " << c.list << " " << r.Reason;
        if (!c.passes) {
            EXPECT_EQ(r.Reason, "no trusted signature");
        }
    }
    EXPECT_TRUE(listening) << "the loopback address of the list could not be taken";
    EXPECT_EQ(connections, 0);
    silent.close();
    EXPECT_TRUE(codesign::Verify(dir + "/cdp.exe", store).Passed);   // nothing listens now
    const codesign::Result missing = codesign::Verify(dir + "/signed.exe", store, dir + "/no-such-list.pem");
    EXPECT_FALSE(missing.Passed);
    EXPECT_EQ(missing.Reason, "no revocation list file");
}

// The check runs beside the event loop: timers of the program's clock keep firing while the
// tool works, and a tool that never finishes fails the check once the limit has passed.
TEST(CodeSign, TimersGoOnWhileTheCheckRunsAndAHungCheckFails)
{
    ScopedTempDir dir;
    dir.Write("store.pem", "certificates");
    dir.Write("program.exe", "MZ");
    ManualClock clock;
    Clock::Install(&clock);
    TTimer timer(1000);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    QTimer drive;
    drive.setInterval(5);

    {
        SCOPED_TRACE("a check that takes a while");
        const String flag = dir.File("go-on");
        ToolSwap swap(FakeTool(dir, "while [ ! -e '" + flag + "' ]; do sleep 0.01; done; exit 0"));
        QObject::connect(&drive, &QTimer::timeout, [&] {
            clock.Advance(1000);
            if (ticks == 5)
                dir.Write("go-on", "");
        });
        drive.start();
        const codesign::Result r = codesign::Verify(dir.File("program.exe"), dir.File("store.pem"));
        drive.stop();
        drive.disconnect();
        EXPECT_TRUE(r.Passed) << r.Reason;
        EXPECT_GE(ticks, 5);
    }
    {
        SCOPED_TRACE("a check that never ends");
        ToolSwap swap(FakeTool(dir, "exec sleep 600"));
        const int64_t start = clock.NowMs();
        int64_t seenRunning = -1;   // the latest time the wait was seen going on
        QObject::connect(&drive, &QTimer::timeout, [&] {
            seenRunning = clock.NowMs() - start;
            clock.Advance(seenRunning < 29000 ? 29000 : 1000);
        });
        drive.start();
        const codesign::Result r = codesign::Verify(dir.File("program.exe"), dir.File("store.pem"));
        drive.stop();
        EXPECT_FALSE(r.Passed);
        EXPECT_EQ(r.Reason, "the check took over 30 s");
        EXPECT_GE(seenRunning, 29000);
        EXPECT_GE(clock.NowMs() - start, 30000);
    }
    timer.SetEnabled(false);
    Clock::Install(nullptr);
}
