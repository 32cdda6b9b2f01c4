// The test host's hostile web replies, as the HTTP component meets them: each one ends in the
// failure that the component's bounds make of it, the host goes on answering, and the listener
// at the test sample's revocation list address takes connections and never answers.
#include "core/exceptions.h"
#include "net/nmhttp.h"
#include "os/diskspace.h"
#include "tempdir.h"
#include "testhost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <QTcpSocket>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
TestHostOptions Hostile(const std::string& names)
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.FilesFolder = (std::filesystem::path(PL_DATA_DIR) / "host").string();
    o.UpdateFile = std::string(PL_TESTSIGN_DIR) + "/signed.exe";
    o.Hostile = names;
    return o;
}
}

TEST(TestHostHostileWeb, EachReplyEndsInTheFailureOfItsBound)
{
    ScopedTempDir dir;
    diskspace::SetReader([](const String&) { return int64_t(72) * 1024 * 1024; });
    struct Case {
        const char* hostile;
        const char* path;
        bool post;
        bool fileMode;
        THTTPEnd end;
    };
    const Case cases[] = {
        {"endless-reply", "/divozerev/kvplay466.asp", true, false, heTooLarge},
        {"endless-reply", "/DIVOZerev/clist.asp", false, false, heTooLarge},
        {"endless-body", "/images/pat01.gif", false, true, heTooLarge},
        {"endless-body", "/updates/plwin32.exe", false, true, heNoRoom},
        {"huge-length", "/images/pat01.gif", false, true, heBadLength},
        {"huge-length", "/updates/plwin32.exe", false, true, heBadLength},
        {"lying-length", "/images/pat01.gif", false, true, heTooLarge},
        {"lying-length", "/updates/plwin32.exe", false, true, heNoRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hostile) + " " + c.path);
        TestHost host(Hostile(c.hostile));
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const String base = "http://127.0.0.1:" + IntToStr(host.WebPort());
        TNMHTTP http;
        http.InputFileMode = c.fileMode;
        http.Body = dir.File("body.tmp");
        const bool program = String(c.path).find(".exe") != String::npos;
        // Bounds as the client sets them: text pages 1 MB, pictures 32 MB, a program only the
        // disk's reserve (the disk has 8 MB above it here).
        http.MaxBodyBytes = !c.fileMode ? 1024 * 1024 : program ? 0 : 32 * 1024 * 1024;
        if (program)
            http.DiskReserveBytes = 64 * 1024 * 1024;
        try {
            if (c.post)
                http.Post(base + c.path, "username=a&version=466");
            else
                http.Get(base + c.path);
            ADD_FAILURE() << "no error raised";
        } catch (const EHTTPError&) {
        }
        EXPECT_EQ(http.LastEnd(), c.end);
        EXPECT_FALSE(http.Connected());
        // The host goes on: a page the option leaves alone still comes.
        TNMHTTP next;
        next.MaxBodyBytes = 1024 * 1024;
        next.Get(base + (String(c.hostile) == "endless-reply" ? "/images/pat01.gif" : "/DIVOZerev/alist.asp"));
        EXPECT_EQ(next.StatusCode(), 200);
    }
    diskspace::SetReader(nullptr);
}

TEST(TestHostHostileWeb, ACaptivePortalAnswersForTheProgramsOnly)
{
    TestHost host(Hostile("captive-portal"));
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String base = "http://127.0.0.1:" + IntToStr(host.WebPort());
    TNMHTTP http;
    http.Get(base + "/updates/plwin32.exe");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(http.Body, "<html>Please log in to the network</html>");
    EXPECT_EQ(http.Body.size(), 41u);
    http.Get(base + "/images/pat01.gif");
    EXPECT_EQ(http.Body.rfind("GIF", 0), 0u);   // a picture comes as it is
}

TEST(TestHostHostileWeb, TheRevocationListAddressTakesConnectionsAndNeverAnswers)
{
    TestHost host(Hostile("crl-hang"));
    std::vector<std::string> log;
    host.Log = [&](const std::string& l) { log.push_back(l); };
    // The address is fixed by the sample's certificate; another test may hold it for a moment.
    bool started = false;
    for (int i = 0; i < 100 && !(started = host.Start()); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(started);
    QTcpSocket s;
    s.connectToHost(QHostAddress("127.43.0.1"), 8089);
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write("GET /bingo-test-ca.crl HTTP/1.0\r\n\r\n");
    s.flush();
    EXPECT_FALSE(s.waitForReadyRead(300));
    EXPECT_EQ(s.state(), QAbstractSocket::ConnectedState);
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        QCoreApplication::processEvents();
        for (const std::string& l : log)
            seen = seen || l == "crl: connected, never answered (hostile)";
    }
    EXPECT_TRUE(seen);
}

// "login-redirect" sends the login on to its other listener, a 307 (the post again) and then a
// 302 (a GET of its page), and logs what reaches it there; "odd-pattern-name" and
// "status-flood" change the grid id that every line's pattern code names, the first to two
// bytes that are not UTF-8, whose grid it serves, the second to one it lacks, and the flood
// sends a status line every 10 ms.
TEST(TestHostHostileWeb, RedirectedLoginsOddGridNamesAndTheStatusFlood)
{
    {
        TestHost host(Hostile("login-redirect"));
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        ASSERT_NE(host.ElsewherePort(), 0);
        const String login = "http://127.0.0.1:" + IntToStr(host.WebPort()) + "/divozerev/kvplay466.asp";
        auto heard = [&](const std::string& text) {
            for (const std::string& l : host.Received())
                if (l.find(text) != std::string::npos)
                    return true;
            return false;
        };
        TNMHTTP http;   // one that follows redirects anywhere, as the client's web login must not
        http.Post(login, "username=a&version=466");
        EXPECT_EQ(http.Body, "URL&http://elsewhere.invalid/%");
        EXPECT_TRUE(heard("elsewhere: < POST /divozerev/kvplay466.asp"));
        http.Post(login, "username=a&version=466");
        EXPECT_TRUE(heard("elsewhere: < GET /page.html HTTP/1.0"));
    }
    {
        TestHost host(Hostile("odd-pattern-name"));
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        EXPECT_NE(host.StatusLine().find("$7A010000\xff\xfe%7"), std::string::npos) << host.StatusLine();
        TNMHTTP http;
        http.Get("http://127.0.0.1:" + IntToStr(host.WebPort()) + "/images/pat%FF%FE.gif");
        EXPECT_EQ(http.StatusCode(), 200);
        TNMHTTP grid;
        grid.Get("http://127.0.0.1:" + IntToStr(host.WebPort()) + "/images/pat01.gif");
        EXPECT_EQ(http.Body, grid.Body);
    }
    {
        TestHost host(Hostile("status-flood"));
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        EXPECT_NE(host.StatusLine().find("$7A01000077%7"), std::string::npos) << host.StatusLine();
        QTcpSocket game;
        game.connectToHost(QHostAddress::LocalHost, host.GamePort());
        ASSERT_TRUE(game.waitForConnected(5000));
        QByteArray got;
        QElapsedTimer waited;
        waited.start();
        while (got.count("PPLGS$0A%0") < 20 && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            game.waitForReadyRead(10);
            got += game.readAll();
        }
        EXPECT_GE(got.count("PPLGS$0A%0"), 20) << "the tick of the host is 100 s here: only the flood sends";
    }
}

// "cut-files": pictures, sounds and the news come without a length, closed at 60 %. The HTTP
// component cannot tell such a reply from a whole one; the files' own formats can.
TEST(TestHostHostileWeb, CutFilesComeWithoutALengthAndStopAtSixtyPercent)
{
    TestHost host(Hostile("cut-files"));
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String base = "http://127.0.0.1:" + IntToStr(host.WebPort());
    const std::filesystem::path files = Hostile("").FilesFolder;
    for (const char* path : {"/images/pat01.gif", "/images/ad2.jpg", "/sounds/pat01.wav", "/news/default.rtf"}) {
        SCOPED_TRACE(path);
        const String whole = ReadFileBytes((files / (path + 1)).string());
        ASSERT_FALSE(whole.empty());
        TNMHTTP http;
        http.Get(base + path);
        EXPECT_EQ(http.LastEnd(), heComplete);
        EXPECT_EQ(http.TotalBytes(), 0);
        EXPECT_EQ(http.Body, whole.substr(0, whole.size() * 6 / 10));
    }
    // The login page is whole.
    TNMHTTP login;
    login.Post(base + "/divozerev/kvplay466.asp", "username=a&version=466");
    EXPECT_NE(login.Body.find("URL&http://"), String::npos);
}

// "news-redirect-loop" answers every GET of a news document with a redirect to its own address,
// and only that: the component gives up after its redirects, and a picture is served as ever.
TEST(TestHostHostileWeb, TheNewsRedirectLoopSendsTheNewsOnlyToItself)
{
    TestHost host(Hostile("news-redirect-loop"));
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String base = "http://127.0.0.1:" + IntToStr(host.WebPort());
    TNMHTTP news;
    EXPECT_THROW(news.Get(base + "/news/default.rtf"), EHTTPError);
    EXPECT_EQ(news.LastEnd(), heTooManyRedirects);
    int redirects = 0;
    for (const std::string& l : host.Received())
        redirects += l == "web: > 302 to /news/default.rtf (hostile)";
    EXPECT_EQ(redirects, 11);
    TNMHTTP picture;
    picture.Get(base + "/images/pat01.gif");
    EXPECT_EQ(picture.StatusCode(), 200);
    EXPECT_FALSE(picture.Body.empty());
}
