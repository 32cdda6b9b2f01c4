// The HTTP component against a real HTTP server on 127.0.0.1.
#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "httpresponder.h"
#include "lineserver.h"
#include "net/contentlength.h"
#include "net/formencode.h"
#include "net/nmhttp.h"
#include "os/diskspace.h"
#include "tempdir.h"

#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Every outcome handler appends its name, so a test compares the exact sequence of events one Get
// produced.
class NMHTTPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().ClearMessages();
        http.OnSuccess = [this] { events.push_back("success"); };
        http.OnFailure = [this] { events.push_back("failure"); };
        http.OnConnectionFailed = [this] { events.push_back("connection failed"); };
        http.OnInvalidHost = [this] { events.push_back("invalid host"); };
        http.OnDisconnect = [this] { events.push_back("disconnect"); };
    }
    HttpResponder web;
    TNMHTTP http;
    std::vector<std::string> events;
};
}

// Get returns only after the whole exchange, so body, status and events can be checked right after
// the call. The request goes out as HTTP/1.0, and the connection is closed when Get returns.
TEST_F(NMHTTPTest, GetHoldsTheReplyTextInBody)
{
    web.Route("/news.txt", {200, "hello news"});
    http.Get(web.Url("/news.txt"));
    EXPECT_EQ(http.Body, "hello news");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
    ASSERT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(web.Requests()[0].Method, "GET");
    EXPECT_EQ(web.Requests()[0].Version, "HTTP/1.0");
    EXPECT_FALSE(http.Connected());
}

// FormEncode turns "A&B=C+D%" into "A%26B%3DC%2BD%25". Post sends it unchanged with the form
// content type. The reply text is kept as is, even though it holds & and %.
TEST_F(NMHTTPTest, FormPostSendsTheEncodedBody)
{
    web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%"});
    const std::string body = "username=" + FormEncode("A&B=C+D%") + "&version=466";
    http.Post(web.Url("/divozerev/kvplay466.asp"), body);
    ASSERT_EQ(web.Requests().size(), 1u);
    const HttpRequest& r = web.Requests()[0];
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Body, "username=A%26B%3DC%2BD%25&version=466");
    EXPECT_EQ(r.Headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(http.Body, "URL&http://127.0.0.1/%");
}

// An unrouted path gets the responder's 404 page. It fires failure, then disconnect, and Get
// returns without throwing, with the page in Body.
TEST_F(NMHTTPTest, StatusAbove399EndsNormallyWithTheFailureEvent)
{
    http.Get(web.Url("/missing.gif"));   // the responder answers 404
    EXPECT_EQ(http.StatusCode(), 404);
    EXPECT_EQ(events, (std::vector<std::string>{"failure", "disconnect"}));
    EXPECT_EQ(http.Body, "<html>Not Found</html>");
}

// A status of 299 fires neither success nor failure, only the disconnect.
TEST_F(NMHTTPTest, StatusesBetweenTheTwoRangesFireNeitherOutcome)
{
    web.Route("/odd", {299, "x"});
    http.Get(web.Url("/odd"));
    EXPECT_EQ(events, std::vector<std::string>{"disconnect"});
}

// The 302 and the request for its target happen inside one Get. Only the final reply's body and
// outcome are kept, and only one success is recorded.
TEST_F(NMHTTPTest, RedirectIsFollowedWithinOneGet)
{
    HttpReply moved{302, "moved"};
    moved.Headers.push_back({"Location", web.Url("/new.txt")});
    web.Route("/old.txt", moved);
    web.Route("/new.txt", {200, "final body"});
    http.Get(web.Url("/old.txt"));
    EXPECT_EQ(http.Body, "final body");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(web.Requests().size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
}

// A component kept to its server follows a redirect within it and refuses one elsewhere as a
// failed connection, before anything is sent there and before a body file is begun; by default
// a redirect to another port is followed as before.
TEST_F(NMHTTPTest, RedirectsElsewhereAreRefusedWhenTheComponentKeepsToItsServer)
{
    HttpResponder other;
    other.Route("/new.txt", {200, "other body"});
    web.Route("/new.txt", {200, "own body"});
    ScopedTempDir dir;
    const String bodyFile = dir.File("body.txt");
    for (const bool elsewhere : {true, false})
        for (const bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(elsewhere ? "any server" : "its own server") + (fileMode ? ", file mode" : ""));
            // RedirectsElsewhere true lets a redirect go to the second responder, which listens on
            // its own port.
            http.RedirectsElsewhere = elsewhere;
            http.InputFileMode = fileMode;
            http.Body = fileMode ? bodyFile : String();
            // The body file is deleted before each pass, so a file read afterwards can only have
            // been written by this pass.
            std::remove(bodyFile.c_str());

            // A relative Location keeps the redirect on the same server, so it is followed
            // whichever setting is on.
            HttpReply within{307, "moved"};
            within.Headers.push_back({"Location", "/new.txt"});
            web.Route("/within", within);
            events.clear();
            http.Get(web.Url("/within"));
            EXPECT_EQ(fileMode ? dir.Read("body.txt") : http.Body, "own body");

            HttpReply away{302, "moved"};
            // The lowercase header name and the spaces around the URL check that the header is
            // found regardless of case and that its value is trimmed. The error text quotes the
            // URL without the spaces.
            away.Headers.push_back({"location", "  " + other.Url("/new.txt") + " "});
            web.Route("/away", away);
            events.clear();
            // The second responder's count before the Get, so only this case's request is counted.
            const size_t asked = other.Requests().size();
            if (elsewhere) {
                http.Get(web.Url("/away"));
                EXPECT_EQ(fileMode ? dir.Read("body.txt") : http.Body, "other body");
                EXPECT_EQ(other.Requests().size(), asked + 1);
            } else {
                // The within-server pass just wrote the body file. Removing it lets the existence
                // check prove the refused redirect never began one.
                std::remove(bodyFile.c_str());
                try {
                    http.Get(web.Url("/away"));
                    ADD_FAILURE() << "no error";
                } catch (const EHTTPError& e) {
                    EXPECT_NE(String(e.what()).find("redirects to another server: " + other.Url("/new.txt")), String::npos)
                        << e.what();
                }
                EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
                EXPECT_EQ(http.LastEnd(), heRedirectedElsewhere);
                EXPECT_EQ(other.Requests().size(), asked);
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(bodyFile)));
                EXPECT_FALSE(http.Connected());
            }
        }
}

// Ten redirects in a row are followed; one more, or a redirect to its own address, ends as a
// failed connection of its own kind, with no body file left behind.
TEST_F(NMHTTPTest, RedirectsWithoutEndFailAsTheirOwnKind)
{
    // The routes chain /hopN to /hop(N-1) and /hop1 to /end. /hop10 needs ten redirects and eleven
    // requests. /hop11 needs eleven redirects, so it fails after ten have been followed, also at
    // eleven requests.
    web.Route("/end", {200, "the end"});
    for (int i = 1; i <= 11; ++i) {
        HttpReply hop{302, "moved"};
        hop.Headers.push_back({"Location", i == 1 ? std::string("/end") : "/hop" + std::to_string(i - 1)});
        web.Route("/hop" + std::to_string(i), hop);
    }
    // A route that redirects to itself gets no special check: it is followed like the chain until
    // the same limit of ten, so it too costs eleven requests.
    HttpReply loop{302, "moved"};
    loop.Headers.push_back({"Location", "/loop"});
    web.Route("/loop", loop);
    ScopedTempDir dir;
    struct Case {
        const char* path;
        bool whole;
    };
    const Case cases[] = {{"/hop10", true}, {"/hop11", false}, {"/loop", false}};
    for (const Case& c : cases)
        for (const bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(c.path) + (fileMode ? ", file mode" : ""));
            http.InputFileMode = fileMode;
            http.Body = fileMode ? dir.File("body.txt") : String();
            events.clear();
            const size_t before = web.Requests().size();
            if (c.whole) {
                http.Get(web.Url(c.path));
                EXPECT_EQ(fileMode ? dir.Read("body.txt") : http.Body, "the end");
                EXPECT_EQ(http.LastEnd(), heComplete);
                EXPECT_EQ(web.Requests().size(), before + 11);
                continue;
            }
            try {
                http.Get(web.Url(c.path));
                ADD_FAILURE() << "no error";
            } catch (const EHTTPError& e) {
                EXPECT_EQ(String(e.what()), "HTTP error: the reply was refused: it redirects more than 10 times in a row");
            }
            EXPECT_EQ(http.LastEnd(), heTooManyRedirects);
            EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
            EXPECT_EQ(web.Requests().size(), before + 11);
            if (fileMode)
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.File("body.txt"))));
            EXPECT_FALSE(http.Connected());
        }
}

// Several Gets in file mode check that the file always holds the final reply's bytes, whatever the
// status. Body keeps the file name, and the relative name is read back through the temporary
// directory.
TEST_F(NMHTTPTest, FileModeWritesTheLastBodyToTheFileWhateverTheStatus)
{
    ScopedTempDir dir;
    HttpReply moved{301, "first body"};
    moved.Headers.push_back({"Location", "/pat07.gif"});
    web.Route("/images/old.gif", moved);
    // The std::string with an explicit length of 9 keeps the embedded zero bytes, so the check
    // shows the file is written byte for byte.
    web.Route("/pat07.gif", {200, std::string("GIF89a\0\1\2", 9)});
    http.InputFileMode = true;
    http.Body = "pat07.tmp";
    http.Get(web.Url("/images/old.gif"));
    EXPECT_EQ(dir.Read("pat07.tmp"), std::string("GIF89a\0\1\2", 9));
    EXPECT_EQ(http.Body, "pat07.tmp");

    http.Body = "error.tmp";
    http.Get(web.Url("/images/none.gif"));
    EXPECT_EQ(dir.Read("error.tmp"), "<html>Not Found</html>");

    // An empty 200 reply still creates its body file.
    web.Route("/empty.gif", {200, ""});
    http.Body = "empty.tmp";
    http.Get(web.Url("/empty.gif"));
    EXPECT_TRUE(FileExists("empty.tmp"));
}

// A body file in a folder that does not exist makes Get throw EHTTPError, and the connection is
// closed afterwards.
TEST_F(NMHTTPTest, BodyFileThatCannotBeCreatedRaises)
{
    ScopedTempDir dir;
    web.Route("/a.gif", {200, "data"});
    http.InputFileMode = true;
    http.Body = "no-such-folder/a.tmp";
    EXPECT_THROW(http.Get(web.Url("/a.gif")), EHTTPError);
    EXPECT_FALSE(http.Connected());
}

// The connection-failed handler runs before Get raises, which the flag set in the handler shows
// from inside the catch.
TEST_F(NMHTTPTest, RefusedConnectionRaisesAfterItsHandlerRan)
{
    bool handlerRanFirst = false;
    http.OnConnectionFailed = [&] { handlerRanFirst = true; };
    const std::string url = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x";
    try {
        http.Get(url);
        FAIL() << "no error raised";
    } catch (const EHTTPError&) {
        EXPECT_TRUE(handlerRanFirst);
    }
    EXPECT_FALSE(http.Connected());
}

// A host that cannot be resolved fires only the invalid-host handler, then Get throws.
TEST_F(NMHTTPTest, UnresolvableHostRaisesAfterTheInvalidHostHandler)
{
    EXPECT_THROW(http.Get("http://no-such-host.invalid/divozerev/kvplay466.asp"), EHTTPError);
    EXPECT_EQ(events, std::vector<std::string>{"invalid host"});
}

// An empty URL throws before any handler runs.
TEST_F(NMHTTPTest, EmptyUrlRaisesBeforeAnyRequest)
{
    EXPECT_THROW(http.Get(""), EHTTPError);
    EXPECT_TRUE(events.empty());
}

// The reply is held back 150 ms while a 10 ms timer ticks. The timer must have ticked at least
// three times by the time success fires, which shows Get keeps the event loop running while it
// waits.
TEST_F(NMHTTPTest, EventLoopRunsDuringTheCall)
{
    HttpReply slow{200, "late"};
    slow.DelayMs = 150;
    web.Route("/slow", slow);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    int ticksAtSuccess = -1;
    http.OnSuccess = [&] { ticksAtSuccess = ticks; };
    http.Get(web.Url("/slow"));
    EXPECT_GE(ticksAtSuccess, 3);
    EXPECT_EQ(http.Body, "late");
}

// The single-shot timer fires while the outer Get waits, so a second component runs a whole Get
// nested inside the first. Both must end with their own bodies.
TEST_F(NMHTTPTest, TransferStartedDuringAnotherOneCompletesBoth)
{
    HttpReply slow{200, "outer"};
    slow.DelayMs = 100;
    web.Route("/outer", slow);
    web.Route("/inner", {200, "inner"});
    TNMHTTP other;
    std::string innerBody;
    QTimer::singleShot(10, [&] {
        other.Get(web.Url("/inner"));
        innerBody = other.Body;
    });
    http.Get(web.Url("/outer"));
    EXPECT_EQ(http.Body, "outer");
    EXPECT_EQ(innerBody, "inner");
}

// With a Content-Length, the last progress call reports 300000 received of 300000, while the
// connection is still open.
TEST_F(NMHTTPTest, ProgressReportsReceivedAndTotalBytes)
{
    const std::string big(300000, 'z');
    web.Route("/big", {200, big});
    HttpReply noLength{200, big};
    noLength.SendLength = false;
    web.Route("/nolength", noLength);
    int64_t lastReceived = 0, lastTotal = -1;
    int packets = 0;
    bool connectedDuring = false;
    http.OnPacketRecvd = [&] {
        ++packets;
        lastReceived = http.ReceivedBytes();
        lastTotal = http.TotalBytes();
        connectedDuring = http.Connected();
    };
    http.Get(web.Url("/big"));
    EXPECT_GE(packets, 1);
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 300000);
    EXPECT_TRUE(connectedDuring);

    // Without a length the total stays 0, while received bytes and Body still reach the full
    // 300000.
    http.Get(web.Url("/nolength"));
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 0);
    EXPECT_EQ(http.Body.size(), big.size());
}

// Exceptions from the progress and disconnect handlers are swallowed without an error box.
// "disconnect" is absent from the events only because this test replaced that handler.
TEST_F(NMHTTPTest, ErrorsOfProgressAndDisconnectHandlersAreDropped)
{
    web.Route("/f", {200, "body"});
    http.OnPacketRecvd = [] { throw ERangeError(); };
    http.OnDisconnect = [] { throw EIntOverflow(); };
    EXPECT_NO_THROW(http.Get(web.Url("/f")));
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_TRUE(App().Messages().empty());
}

// An exception from the success handler leaves Get. The connection is closed first, and clearing
// the handler makes the next Get succeed.
TEST_F(NMHTTPTest, ErrorOfTheSuccessHandlerLeavesTheCall)
{
    web.Route("/f", {200, "not a picture"});
    http.OnSuccess = [] { throw EInvalidGraphic("Invalid picture"); };
    EXPECT_THROW(http.Get(web.Url("/f")), EInvalidGraphic);
    EXPECT_FALSE(http.Connected());
    // The component is usable again afterwards.
    http.OnSuccess = nullptr;
    EXPECT_NO_THROW(http.Get(web.Url("/f")));
}

// A URL without a port uses the component's Port, here set to the responder's.
TEST_F(NMHTTPTest, ComponentPortServesAUrlWithoutPort)
{
    web.Route("/p", {200, "port"});
    http.Port = web.Port();
    http.Get("http://127.0.0.1/p");
    EXPECT_EQ(http.Body, "port");
}

// A server that takes the request and never answers, or stops in the middle of a reply, holds
// the call for 30 seconds of the program's clock and no longer; the end is a failed connection.
TEST_F(NMHTTPTest, AStalledTransferEndsAfterThirtySecondsAsAFailedConnection)
{
    // The stall timer reads the installed manual clock, so thirty seconds pass only when the poll
    // timer below advances it.
    ManualClock clock;
    Clock::Install(&clock);
    struct Case {
        const char* what;
        HttpReply reply;
    };
    HttpReply hang;
    hang.Hang = true;
    HttpReply midway{200, std::string(1000, 'x')};
    midway.SendBodyBytes = 400;
    midway.End = HttpReply::Ending::Hold;
    const Case cases[] = {{"no answer at all", hang}, {"stopped after 400 of 1000 bytes", midway}};
    for (const Case& c : cases) {
        for (bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fileMode ? " (file)" : " (text)"));
            ScopedTempDir dir;
            dir.Write("body.tmp", "what was there");
            web.Route("/stall", c.reply);
            events.clear();
            http.InputFileMode = fileMode;
            // Body is preset to a marker, or in file mode to a file that already holds text, so
            // the checks can tell whether the stalled transfer touched them.
            http.Body = fileMode ? "body.tmp" : "before";
            const int64_t start = clock.NowMs();
            bool runningJustBefore = false;
            // The wait is timed from the last byte on the wire: the clock moves once the server
            // holds the request and what it sends has arrived, however slow the machine is.
            const size_t asked = web.Requests().size();
            // The bytes the client must have received before the clock moves: none when the server
            // hangs, 400 when it stops midway.
            const int64_t sent = c.reply.Hang ? 0 : c.reply.SendBodyBytes;
            QTimer poll;
            int step = 0;
            // Step 0 advances the clock to 29999 ms once the request is in and the bytes have
            // arrived, and records that the transfer is still connected. Step 1 adds the last
            // millisecond, reaching 30000, and the stall ends Get.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (step == 0 && web.Requests().size() > asked && http.ReceivedBytes() >= sent) {
                    clock.Advance(29999);
                    runningJustBefore = http.Connected();
                    step = 1;
                } else if (step == 1) {
                    clock.Advance(1);
                    step = 2;
                    poll.stop();
                }
            });
            poll.start(10);
            try {
                http.Get(web.Url("/stall"));
                ADD_FAILURE() << "no error raised";
            } catch (const EHTTPError& e) {
                EXPECT_EQ(std::string(e.what()), "HTTP error: connection failed (nothing received for 30 seconds)");
            }
            EXPECT_TRUE(runningJustBefore);
            // The clock moved exactly 29999 + 1 ms, so the stall fired at 30000 and no earlier.
            EXPECT_EQ(clock.NowMs() - start, 30000);
            EXPECT_EQ(http.LastEnd(), heStalled);
            EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
            EXPECT_FALSE(http.Connected());
            if (fileMode) {
                // A body begun by the transfer is removed; a file it never wrote is left alone.
                EXPECT_EQ(FileExists("body.tmp"), c.reply.Hang);
            } else {
                EXPECT_EQ(http.Body, "before");
            }
            // The responder keeps the stalled connection open, so it is released before the next
            // case reuses the route.
            web.CloseHeld();
        }
    }
    Clock::Install(nullptr);
}

// The wait restarts at every byte received. 'a' arrives at 0, and the clock then moves to 29999
// before 'b' is sent, so 'b' arrives at 29999. The second packet moves the clock to 59998, which
// is still inside the 30000 ms window. The extra millisecond 30 ms later reaches 29999 + 30000 =
// 59999 and ends the transfer as stalled, with 2 bytes received.
TEST_F(NMHTTPTest, EveryByteReceivedStartsTheWaitAgain)
{
    ManualClock clock;
    Clock::Install(&clock);
    HttpReply drip{200, "a"};
    drip.SendLength = false;
    drip.End = HttpReply::Ending::Hold;
    web.Route("/drip", drip);
    int packets = 0;
    http.OnPacketRecvd = [&] {
        ++packets;
        if (packets == 1) {
            clock.Advance(29999);
            web.SendHeld("b");
        } else if (packets == 2) {
            clock.Advance(29999);
            QTimer::singleShot(30, [&] { clock.Advance(1); });
        }
    };
    EXPECT_THROW(http.Get(web.Url("/drip")), EHTTPError);
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(http.ReceivedBytes(), 2);
    EXPECT_EQ(clock.NowMs(), 59999);
    EXPECT_EQ(http.LastEnd(), heStalled);
    web.CloseHeld();
    Clock::Install(nullptr);
}

// A reply that stops before its end is no reply: the connection failed, whether a length told
// how much was missing or not; a body file that it began is removed.
TEST_F(NMHTTPTest, RepliesCutShortAreFailedConnections)
{
    // Three ways a reply ends early: 1200 of a declared 5000 bytes, a chunked reply stopped at
    // 1500 bytes, and a reply without a length that the progress handler resets after data has
    // arrived. All three must count as cut, with bytes received but Body untouched or the body
    // file removed.
    const std::string body(5000, 'q');
    HttpReply shortOfLength{200, body};
    shortOfLength.SendBodyBytes = 1200;
    HttpReply cutChunked{200, body};
    cutChunked.Chunked = true;
    cutChunked.SendBodyBytes = 1500;
    HttpReply resetWithoutLength{200, body};
    resetWithoutLength.SendLength = false;
    resetWithoutLength.SendBodyBytes = 1000;
    resetWithoutLength.End = HttpReply::Ending::Hold;
    const std::pair<const char*, HttpReply> cases[] = {
        {"short of its length", shortOfLength},
        {"cut chunked reply", cutChunked},
        {"reset without a length", resetWithoutLength},
    };
    for (const auto& [what, reply] : cases) {
        for (bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(what) + (fileMode ? " (file)" : " (text)"));
            ScopedTempDir dir;
            web.Route("/cut", reply);
            events.clear();
            http.InputFileMode = fileMode;
            http.Body = fileMode ? "cut.tmp" : "before";
            http.OnPacketRecvd = [&] { web.ResetHeld(); };
            EXPECT_THROW(http.Get(web.Url("/cut")), EHTTPError);
            EXPECT_EQ(http.LastEnd(), heCut);
            EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
            EXPECT_GT(http.ReceivedBytes(), 0);
            if (fileMode)
                EXPECT_FALSE(FileExists("cut.tmp"));
            else
                EXPECT_EQ(http.Body, "before");
        }
    }
}

// 3003 bytes in chunks of 700 make four full chunks and one of 203. The decoded body must match
// byte for byte and end as complete.
TEST_F(NMHTTPTest, AWholeChunkedReplyIsDecoded)
{
    HttpReply chunked{200, std::string(3000, 'c') + "end"};
    chunked.Chunked = true;
    chunked.ChunkSize = 700;
    web.Route("/chunked", chunked);
    http.Get(web.Url("/chunked"));
    EXPECT_EQ(http.Body, std::string(3000, 'c') + "end");
    EXPECT_EQ(http.LastEnd(), heComplete);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
}

// Quitting the program, or stopping the transfer, ends it at once: no outcome event, nothing in
// Body, and an error that the default error box keeps to itself.
TEST_F(NMHTTPTest, QuittingOrAbortEndsATransferWithoutAnOutcome)
{
    // The target never answers, so the transfer is still waiting when the single-shot timer 30 ms
    // later either terminates the program or calls Abort.
    HttpReply hang;
    hang.Hang = true;
    web.Route("/hang", hang);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the program ends", [] { App().Terminate(); }},
        {"Abort", [this] { http.Abort(); }},
    };
    for (const auto& [what, stop] : ways) {
        SCOPED_TRACE(what);
        events.clear();
        http.Body = "before";
        QTimer::singleShot(30, stop);
        bool raised = false;
        // EAbort is rethrown into Dispatch. The empty message list afterwards shows that this
        // error produces no error box.
        Dispatch([&] {
            try {
                http.Get(web.Url("/hang"));
            } catch (const EAbort&) {
                raised = true;
                throw;
            }
        });
        EXPECT_TRUE(raised);
        EXPECT_TRUE(App().Messages().empty());
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(http.LastEnd(), heAborted);
        EXPECT_EQ(http.Body, "before");
        EXPECT_FALSE(http.Connected());
        // While the terminated flag is set, Get throws EAbort without sending a request. The flag
        // is cleared so the next case and the final Get can run.
        if (App().Terminated()) {
            // Once the program is ending no new transfer starts.
            const size_t asked = web.Requests().size();
            EXPECT_THROW(http.Get(web.Url("/hang")), EAbort);
            EXPECT_EQ(web.Requests().size(), asked);
            App().ClearTerminated();
        }
        web.CloseHeld();
    }
    web.Route("/after", {200, "fine"});
    http.Get(web.Url("/after"));
    EXPECT_EQ(http.Body, "fine");
}

// A body past the component's bound, or a length that says it will be, ends the transfer as a
// failed connection with its own text; nothing past the bound is kept, no earlier file is
// touched by a reply refused at its header, and the next request goes through.
TEST_F(NMHTTPTest, ABodyPastItsBoundIsRefusedAndTheNextRequestWorks)
{
    // MaxBodyBytes is 4096 for every case. The 5000-byte length is refused from the header alone,
    // while the two bodies without a length are cut off once they pass the bound.
    HttpReply endless;
    endless.SendLength = false;
    endless.Endless = true;
    HttpReply declared{200, std::string(5000, 'd')};
    HttpReply undeclared{200, std::string(5000, 'u')};
    undeclared.SendLength = false;
    struct Case {
        const char* what;
        HttpReply reply;
        bool refusedAtHeader;
    };
    const Case cases[] = {
        {"an endless body without a length", endless, false},
        {"a length past the bound", declared, true},
        {"a body past the bound without a length", undeclared, false},
    };
    web.Route("/fine", {200, "fine"});
    for (const Case& c : cases) {
        for (bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fileMode ? " (file)" : " (text)"));
            ScopedTempDir dir;
            // The body file starts with "earlier". A reply refused at its header must leave that
            // content intact, while one refused mid-body removes the file it began.
            dir.Write("body.tmp", "earlier");
            web.Route("/big", c.reply);
            events.clear();
            http.MaxBodyBytes = 4096;
            http.InputFileMode = fileMode;
            http.Body = fileMode ? "body.tmp" : "before";
            try {
                http.Get(web.Url("/big"));
                ADD_FAILURE() << "no error raised";
            } catch (const EHTTPError& e) {
                EXPECT_EQ(std::string(e.what()), "HTTP error: the reply was refused: it is larger than 4096 bytes");
            }
            EXPECT_EQ(http.LastEnd(), heTooLarge);
            EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
            EXPECT_FALSE(http.Connected());
            // No more than the bound is ever counted. A reply refused at its header counts no
            // bytes at all.
            EXPECT_LE(http.ReceivedBytes(), 4096);
            if (c.refusedAtHeader) {
                EXPECT_EQ(http.ReceivedBytes(), 0);
            }
            if (fileMode) {
                EXPECT_EQ(FileExists("body.tmp"), c.refusedAtHeader);   // a begun body goes
            } else {
                EXPECT_EQ(http.Body, "before");
            }
            if (fileMode && c.refusedAtHeader) {
                EXPECT_EQ(dir.Read("body.tmp"), "earlier");
            }
            // The follow-up Get uses a fresh file name or an empty Body, so its result cannot be
            // confused with the refused one.
            http.Body = fileMode ? "fine.tmp" : "";
            http.Get(web.Url("/fine"));
            EXPECT_EQ(fileMode ? dir.Read("fine.tmp") : http.Body, "fine");
        }
    }
}

// A length that cannot be read, above all one too large for a 64-bit count, is no length: the
// reply is refused whole (it is not read to the close as if it had no length), and the counts
// never turn negative.
TEST_F(NMHTTPTest, ALengthThatCannotBeReadIsAFailedReply)
{
    // 9999999999999999999 exceeds INT64_MAX, 18446744073709551616 is 2^64, the 23-digit value is
    // larger still, and "12abc" is not a number. Each is sent as the only Content-Length, in front
    // of a 10000-byte body.
    const char* const lengths[] = {"9999999999999999999", "18446744073709551616", "99999999999999999999999", "12abc"};
    for (const char* length : lengths) {
        SCOPED_TRACE(length);
        HttpReply r{200, std::string(10000, 'x')};
        r.SendLength = false;
        r.Headers.push_back({"Content-Length", length});
        web.Route("/odd", r);
        events.clear();
        int64_t lowestTotal = 0;
        // lowestTotal starts at 0 and keeps the minimum seen, so a negative total at any progress
        // call would fail the check below.
        http.OnPacketRecvd = [&] { lowestTotal = std::min(lowestTotal, http.TotalBytes()); };
        http.Body = "before";
        EXPECT_THROW(http.Get(web.Url("/odd")), EHTTPError);
        EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
        EXPECT_EQ(http.Body, "before");
        EXPECT_GE(lowestTotal, 0);
        EXPECT_GE(http.TotalBytes(), 0);
        EXPECT_FALSE(http.Connected());
    }
    // Only the last case's end is checked, because LastEnd holds just the most recent transfer.
    EXPECT_EQ(http.LastEnd(), heBadLength);
}

// ReadContentLength classifies one header line and writes v only for a readable length. The cases
// show the name matched regardless of case, blanks around the value allowed, INT64_MAX accepted
// and one more rejected, a sign, trailing text, an inner space, an empty value or bytes after the
// CR LF all unreadable, and other lines or a cut-off name not taken as a length.
TEST(ContentLength, ReadsOnlyALengthThatFitsWhole)
{
    struct Case {
        const char* line;
        THeaderLength kind;
        int64_t value;
    };
    const Case cases[] = {
        {"Content-Length: 5000\r\n", THeaderLength::Length, 5000},
        {"content-length:0\r\n", THeaderLength::Length, 0},
        {"CONTENT-LENGTH: \t 42 \r\n", THeaderLength::Length, 42},
        {"Content-Length: 9223372036854775807\r\n", THeaderLength::Length, INT64_MAX},
        {"Content-Length: 9223372036854775808\r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: 9999999999999999999\r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: -5\r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: 12abc\r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: 1 2\r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: \r\n", THeaderLength::Unreadable, 0},
        {"Content-Length: 7\r\nX", THeaderLength::Unreadable, 0},
        {"Content-Type: text/html\r\n", THeaderLength::NotALength, 0},
        {"HTTP/1.0 200 OK\r\n", THeaderLength::NotALength, 0},
        {"Content-Lengt", THeaderLength::NotALength, 0},
    };
    for (const Case& c : cases) {
        int64_t v = -1;
        EXPECT_EQ(ReadContentLength(c.line, v), c.kind) << c.line;
        if (c.kind == THeaderLength::Length) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
}

// In file mode with a reserve, a body never leaves less than the reserve free on its disk: a
// length that does not fit is refused before the file is touched, a body without one stops at
// the reserve. The disk's free space is told by the test.
TEST_F(NMHTTPTest, AFileBodyNeverEatsIntoTheDiskReserve)
{
    // The disk reports 1000000 free bytes and the reserve is 900000, which leaves 100000 for a
    // body.
    diskspace::SetReader([](const String&) { return int64_t(1000000); });
    HttpReply lying{200, std::string(5000, 'l')};
    lying.SendLength = false;
    // 1099511627776 is 2^40 bytes, far past the 100000 of room. It is refused at the header, so
    // the file keeps "earlier" and nothing is counted.
    lying.Headers.push_back({"Content-Length", "1099511627776"});
    HttpReply endless;
    endless.SendLength = false;
    endless.Endless = true;
    struct Case {
        const char* what;
        HttpReply reply;
        bool refusedAtHeader;
    };
    const Case cases[] = {{"a length past the room", lying, true}, {"an endless body", endless, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        dir.Write("body.tmp", "earlier");
        web.Route("/file", c.reply);
        events.clear();
        http.InputFileMode = true;
        http.DiskReserveBytes = 900000;
        http.Body = "body.tmp";
        try {
            http.Get(web.Url("/file"));
            ADD_FAILURE() << "no error raised";
        } catch (const EHTTPError& e) {
            EXPECT_NE(std::string(e.what()).find("bytes would leave less than 900000 bytes free on the disk"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(http.LastEnd(), heNoRoom);
        EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
        EXPECT_LE(http.ReceivedBytes(), 100000);
        EXPECT_EQ(FileExists("body.tmp"), c.refusedAtHeader);
        if (c.refusedAtHeader) {
            EXPECT_EQ(dir.Read("body.tmp"), "earlier");
            EXPECT_EQ(http.ReceivedBytes(), 0);
        }
        // A body that fits goes through.
        web.Route("/small", {200, std::string(50000, 's')});
        http.Get(web.Url("/small"));
        EXPECT_EQ(dir.Read("body.tmp"), std::string(50000, 's'));
    }
    diskspace::SetReader(nullptr);
}

// Whatever goes wrong inside the transfer (an error in its own callbacks, a body file that stops
// taking bytes) ends that transfer; the component is free again and the next request works.
TEST_F(NMHTTPTest, AnErrorInsideTheTransferEndsItCleanly)
{
    ScopedTempDir dir;
    web.Route("/f", {200, std::string(300000, 'f')});
    {
        SCOPED_TRACE("out of memory inside the transfer");
        // The disk reader throws bad_alloc during the transfer. Get reports the exception's text
        // inside its own error, ends as broken and removes the file.
        diskspace::SetReader([](const String&) -> int64_t { throw std::bad_alloc(); });
        http.InputFileMode = true;
        http.DiskReserveBytes = 0;
        http.Body = "f.tmp";
        try {
            http.Get(web.Url("/f"));
            ADD_FAILURE() << "no error raised";
        } catch (const EHTTPError& e) {
            EXPECT_EQ(std::string(e.what()), "HTTP error: the transfer failed: std::bad_alloc");
        }
        diskspace::SetReader(nullptr);
        EXPECT_EQ(http.LastEnd(), heBroken);
        EXPECT_FALSE(http.Connected());
        EXPECT_FALSE(FileExists("f.tmp"));
    }
    {
        SCOPED_TRACE("a body file that stops taking bytes");
        // The file may grow to 100000 bytes; a write past it fails (the signal that would end the
        // program is ignored, the write reports its error instead).
        rlimit before{};
        // The file size limit is lowered to 100000 for the 300000-byte body, and SIGXFSZ is
        // ignored so the oversized write returns an error instead of ending the program. Both are
        // restored right after Get.
        getrlimit(RLIMIT_FSIZE, &before);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 100000;
        setrlimit(RLIMIT_FSIZE, &small);
        http.DiskReserveBytes = -1;
        EXPECT_THROW(http.Get(web.Url("/f")), EHTTPError);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(http.LastEnd(), heBodyFileError);
        EXPECT_FALSE(http.Connected());
        EXPECT_FALSE(FileExists("f.tmp"));   // what was written of it goes
    }
    // With the limits restored, the same settings fetch all 300000 bytes into the file.
    http.Get(web.Url("/f"));
    EXPECT_EQ(dir.Read("f.tmp").size(), 300000u);
}

// Letters, digits and - _ . * stay as they are, a space becomes +, and every other byte becomes %
// with two uppercase hex digits. Bytes above 0x7F are escaped one by one.
TEST(FormEncode, KeepsLettersAndDigitsAndEscapesTheRest)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Player123", "Player123"},
        {"a&b", "a%26b"},
        {"a=b", "a%3Db"},
        {"a+b", "a%2Bb"},
        {"100%", "100%25"},
        {"two words", "two+words"},
        {"x-y_z.w*", "x-y_z.w*"},
        {"\xE9\r\n", "%E9%0D%0A"},
        {"", ""},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(FormEncode(in), out) << in;
}

TEST(UrlPathEncode, KeepsUnreservedCharactersAndEscapesTheRest)
{
    const std::pair<std::string, std::string> cases[] = {
        {"pat01.gif", "pat01.gif"},
        {"a#1.gif", "a%231.gif"},
        {"my pic.gif", "my%20pic.gif"},
        {"100%+?&=/\\.wav", "100%25%2B%3F%26%3D%2F%5C.wav"},
        {"x-y_z~w", "x-y_z~w"},
        {"\xE9t\xE9.jpg", "%E9t%E9.jpg"},
        {"", ""},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(UrlPathEncode(in), out) << in;
}

// A full disk: the body file takes every write into its buffer and fails only when the buffer
// goes out, which for a small body (or the last part of any body) is at the close. Whichever
// write, flush or close fails, the transfer is a failed one: the handler of a failed connection
// runs, the call raises the reason, and the body file goes. The file here is a link to
// /dev/full, which refuses every byte written to it as a full disk does.
TEST_F(NMHTTPTest, AFullDiskFailsTheTransferAlsoWhenOnlyTheCloseShowsIt)
{
    ScopedTempDir dir;
    struct Case {
        const char* what;
        size_t bytes;
        bool sendLength;
    };
    const Case cases[] = {
        {"a body the file's buffer holds whole, with its length", 300, true},
        {"the same without a length", 300, false},
        {"a body larger than the buffer", 300000, true},
    };
    // The body file name is always logo.tmp, which each case first makes a link to /dev/full, so
    // every write to it fails with "no space".
    http.InputFileMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // The link is recreated per case. The check after the failure shows the transfer removed
        // it as a begun body file.
        ASSERT_EQ(::symlink("/dev/full", dir.File("logo.tmp").c_str()), 0);
        HttpReply reply{200, std::string(c.bytes, 'g')};
        reply.SendLength = c.sendLength;
        web.Route("/logo.gif", reply);
        http.Body = "logo.tmp";
        try {
            http.Get(web.Url("/logo.gif"));
            ADD_FAILURE() << "the transfer counted as whole";
        } catch (const EHTTPError& e) {
            EXPECT_EQ(std::string(e.what()), "HTTP error: cannot write the body file logo.tmp (No space left on device)");
        }
        EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
        EXPECT_EQ(http.LastEnd(), heBodyFileError);
        EXPECT_FALSE(http.Connected());
        std::error_code ec;
        // The error_code overloads keep the check and the cleanup from throwing when the link is
        // already gone.
        EXPECT_FALSE(std::filesystem::is_symlink(dir.File("logo.tmp").c_str(), ec)) << "the body file stayed";
        std::filesystem::remove(dir.File("logo.tmp").c_str(), ec);
    }
    // The component is free, and a disk with room takes the next body whole.
    events.clear();
    // The link is gone now, so logo.tmp is created as a plain file and receives the 300000-byte
    // body of the last route.
    http.Get(web.Url("/logo.gif"));
    EXPECT_EQ(dir.Read("logo.tmp").size(), 300000u);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
}
