// The client socket component against a real line server on 127.0.0.1.
#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "lineserver.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Tallies what the client's handlers saw. lastError starts at -1, so a test can tell "no connect
// event yet" apart from a successful connect, which reports 0.
struct Events {
    int connects = 0;
    int disconnects = 0;
    int lastError = -1;
    std::vector<std::string> lines;
};

// gtest builds a new fixture for every test, so each test gets its own line server, client and
// tallies. Nothing carries over from one test to the next except the application's message list,
// which SetUp clears.
class LineSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message list is shared by the whole program, so it is emptied here. ErrorBoxes then
        // counts only what this test raised.
        App().ClearMessages();
        client.Address = "127.0.0.1";
        client.Port = server.PortText();
        // The line handler is installed from inside the connect event, and only when LastError is
        // 0. A failed attempt therefore never gets a line handler, and lines cannot arrive before
        // the connect is counted.
        client.OnConnect = [this](TBasicClientSocket*, TLineSocket* s) {
            ++ev.connects;
            ev.lastError = s->LastError();
            if (s->LastError() == 0)
                s->OnLine = [this](const String& line) { ev.lines.push_back(line); };
        };
        client.OnDisconnect = [this](TBasicClientSocket*, TLineSocket*) { ++ev.disconnects; };
    }

    // Opens the client and waits until exactly one connect event has fired and the server has
    // accepted exactly one connection. Both must hold, or a duplicate event or a second accept
    // would pass unnoticed.
    void OpenAndWait()
    {
        client.Open();
        ASSERT_TRUE(WaitFor([&] { return ev.connects == 1 && server.Accepted() == 1; }));
        ASSERT_EQ(ev.lastError, 0);
    }

    // Each error message adds 1 through the bool-to-int conversion, so the result is the number of
    // error boxes shown since SetUp.
    int ErrorBoxes() const
    {
        int n = 0;
        for (const MessageRecord& m : App().Messages())
            n += m.IsError;
        return n;
    }

    LineServer server;
    TBasicClientSocket client;
    Events ev;
};
}

// SendLine appends CR LF, so the server must see 6 + 2 bytes for "PPL!S1" and 2 for the empty
// line, 10 in all. Pumping afterwards gives a late second connect event time to show up.
TEST_F(LineSocketTest, ConnectsOnceAndSendsLinesWithTheirTerminator)
{
    OpenAndWait();
    EXPECT_TRUE(client.Socket()->Connected());
    EXPECT_TRUE(client.Socket()->SendLine("PPL!S1"));
    EXPECT_TRUE(client.Socket()->SendLine(""));
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 10; }));
    EXPECT_EQ(server.Received(0), "PPL!S1\r\n\r\n");
    PumpEventsFor(50);
    EXPECT_EQ(ev.connects, 1);
}

// Lines are cut only at CR LF. "th" waits in the buffer until "ree\r\n" completes "three". The
// empty line between two CR LFs counts as a line. A bare LF or a bare CR stays inside the fifth
// line, and "unfinished" is never delivered.
TEST_F(LineSocketTest, SplitsReceivedBytesIntoCrLfLines)
{
    OpenAndWait();
    server.Send("one\r\ntwo\r\nth");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 2; }));
    server.Send("ree\r\n\r\nbare\nlf and cr\r inside\r\n");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 5; }));
    EXPECT_EQ(ev.lines, (std::vector<std::string>{"one", "two", "three", "", "bare\nlf and cr\r inside"}));
    server.Send("unfinished");
    PumpEventsFor(50);
    EXPECT_EQ(ev.lines.size(), 5u);
}

// A refused attempt is reported through the connect event with the error number, never as an error
// box. The pump afterwards checks that no second event follows.
TEST_F(LineSocketTest, RefusedAttemptReportsWinsockErrorOnce)
{
    client.Port = std::to_string(RefusingPort());
    client.Open();
    ASSERT_TRUE(WaitFor([&] { return ev.connects == 1; }));
    EXPECT_EQ(ev.lastError, WSAECONNREFUSED);
    EXPECT_FALSE(client.Socket()->Connected());
    EXPECT_FALSE(client.Connecting());
    PumpEventsFor(100);
    EXPECT_EQ(ev.connects, 1);
    EXPECT_EQ(ErrorBoxes(), 0);
}

// The refusing port of the tests stays refused while the program runs: a test program beside
// this one that opens a server cannot be given it, so nothing of that program's answers a
// connection meant to be refused here.
TEST(RefusingPort, NoServerCanTakeItWhileTheProgramRuns)
{
    // The port must be non-zero, a server must be unable to listen on it, and a second call must
    // hand out a different port.
    const quint16 port = RefusingPort();
    ASSERT_NE(port, 0);
    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, port));
    EXPECT_NE(RefusingPort(), port);
}

// The handler opens the next attempt from inside the event it is handling. Counting the first Open
// as attempt 1, two reopens give exactly three events and no more, even after further pumping.
TEST_F(LineSocketTest, EveryAttemptEndsInExactlyOneConnectEvent)
{
    client.Port = std::to_string(RefusingPort());
    // A handler that starts the next attempt from inside the event, as the channels do.
    int attempts = 1;
    // This handler replaces the fixture's handler, so no line handler is installed. Every attempt
    // here is refused anyway.
    client.OnConnect = [&](TBasicClientSocket* c, TLineSocket* s) {
        ++ev.connects;
        ev.lastError = s->LastError();
        if (attempts < 3) {
            ++attempts;
            c->Open();
        }
    };
    client.Open();
    ASSERT_TRUE(WaitFor([&] { return ev.connects == 3; }));
    PumpEventsFor(100);
    EXPECT_EQ(ev.connects, 3);
    EXPECT_EQ(ev.lastError, WSAECONNREFUSED);
}

// Each address and port pair must be rejected inside Open itself, by throwing ESockError, without
// leaving an attempt pending. The cases cover a name that does not resolve, an empty host, a host
// with CR LF in it, a host with a space, and an empty, non-numeric, zero or out-of-range port
// (65536 is one past the 16-bit maximum).
TEST_F(LineSocketTest, AttemptsThatCannotStartRaiseAtOnce)
{
    struct Case {
        const char* address;
        const char* port;
    };
    const Case cases[] = {
        {"no-such-host.invalid", "1000"},
        {"", "1000"},
        {"127.0.0.1\r\nPPL!S1", "1000"},
        {"bad host", "1000"},
        {"127.0.0.1", ""},
        {"127.0.0.1", "abc"},
        {"127.0.0.1", "0"},
        {"127.0.0.1", "65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " port " + c.port);
        client.Address = c.address;
        client.Port = c.port;
        EXPECT_THROW(client.Open(), ESockError);
        EXPECT_FALSE(client.Connecting());
    }
    // No connect event may follow any rejected Open, and the server must never have accepted
    // anything.
    PumpEventsFor(50);
    EXPECT_EQ(ev.connects, 0);
    EXPECT_EQ(server.Accepted(), 0);
}

// A host name rather than a dotted address still connects, with error 0.
TEST_F(LineSocketTest, HostNameIsResolvedBeforeConnecting)
{
    client.Address = "localhost";
    client.Open();
    ASSERT_TRUE(WaitFor([&] { return ev.connects == 1; }));
    EXPECT_EQ(ev.lastError, 0);
}

// Open on a connected client throws and leaves the live connection untouched. After Close the same
// client connects again, so the server counts two accepts.
TEST_F(LineSocketTest, OpeningWhileConnectedRaisesAndCloseAllowsANewConnection)
{
    OpenAndWait();
    EXPECT_THROW(client.Open(), ESockError);
    EXPECT_TRUE(client.Socket()->Connected());
    client.Close();
    EXPECT_FALSE(client.Socket()->Connected());
    client.Open();
    ASSERT_TRUE(WaitFor([&] { return ev.connects == 2 && server.Accepted() == 2; }));
    EXPECT_EQ(ev.lastError, 0);
}

// Close, or a second Open, abandons the attempt in flight. Of four calls only the last attempt
// reports, so the count stays at 1 after extra pumping and that attempt ends connected.
TEST_F(LineSocketTest, CloseAbandonsAPendingAttempt)
{
    client.Open();
    client.Close();
    client.Open();   // a reopen during an attempt abandons the earlier one too
    client.Open();
    ASSERT_TRUE(WaitFor([&] { return ev.connects >= 1; }));
    PumpEventsFor(100);
    EXPECT_EQ(ev.connects, 1);
    EXPECT_TRUE(client.Socket()->Connected());
}

// The line plus its CR LF must fit the write buffer whole. 1023 + 2 = 1025 does not fit into 1024,
// so SendLine returns false and sends nothing. 1022 + 2 = 1024 fits exactly, and only that line
// reaches the server.
TEST_F(LineSocketTest, LineThatDoesNotFitTheWriteBufferIsNotSentAtAll)
{
    OpenAndWait();
    client.Socket()->SetWriteBufferSize(1024);
    EXPECT_FALSE(client.Socket()->SendLine(std::string(1023, 'x')));
    EXPECT_TRUE(client.Socket()->SendLine(std::string(1022, 'y')));
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() >= 1024; }));
    PumpEventsFor(50);
    EXPECT_EQ(server.Received(0), std::string(1022, 'y') + "\r\n");
}

// With a 2048-byte read buffer, a line of 2046 bytes plus CR LF fills it exactly and arrives
// without error.
TEST_F(LineSocketTest, LongestLineFitsAndLongerOneRaisesThroughTheDispatch)
{
    OpenAndWait();
    client.Socket()->SetReadBufferSize(2048);
    server.Send(std::string(2046, 'a') + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 1; }));
    EXPECT_EQ(ev.lines[0].size(), 2046u);
    EXPECT_EQ(ErrorBoxes(), 0);

    // One byte more, then a flood without any terminator: one error each, memory stays bounded,
    // the connection stays up and the next whole line arrives.
    server.Send(std::string(2047, 'b') + "\r\nnext\r\n");
    // 2047 + 2 = 2049 bytes overflows the buffer. That line is dropped with one error box naming
    // the read buffer, and the skip ends at its CR LF so "next" still arrives.
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 2; }));
    EXPECT_EQ(ev.lines[1], "next");
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_NE(App().LastError().find("read buffer"), std::string::npos);

    // A 1 MiB run with no terminator raises only one more error. The skip lasts until the
    // following CR LF, then "after" arrives on the same connection. The wait is widened to 10 s
    // for the volume.
    server.Send(std::string(1 << 20, 'c'));
    server.Send("\r\nafter\r\n");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 3; }, 10000));
    EXPECT_EQ(ev.lines[2], "after");
    EXPECT_EQ(ErrorBoxes(), 2);
    EXPECT_TRUE(client.Socket()->Connected());
}

// The skip of a line that does not fit ends at its CR LF, and only there: a CR LF split at the
// buffer's edge ends it, a bare LF inside the skipped part does not.
TEST_F(LineSocketTest, TheSkippedLineEndsOnlyAtItsCrLf)
{
    struct Case {
        const char* what;
        const char* first;    // fills the buffer without a complete terminator
        const char* second;
    };
    const Case cases[] = {
        {"CR LF split at the buffer's edge", "1234567\r", "\nok\r\n"},
        {"a bare LF in the skipped part", "12345678", "9\n0\r\nok\r\n"},
    };
    // The read buffer is shrunk to 8 bytes, so each case's first send fills it exactly.
    OpenAndWait();
    client.Socket()->SetReadBufferSize(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines and messages are reset per case, so each case must produce exactly one line and
        // one error box of its own.
        ev.lines.clear();
        App().ClearMessages();
        // The pump between the two sends makes the client see the full buffer before the rest
        // arrives, so the skip really starts at the buffer's edge.
        server.Send(c.first);
        PumpEventsFor(50);
        server.Send(c.second);
        ASSERT_TRUE(WaitFor([&] { return !ev.lines.empty(); }));
        PumpEventsFor(50);
        EXPECT_EQ(ev.lines, std::vector<std::string>{"ok"});
        EXPECT_EQ(ErrorBoxes(), 1);
    }
}

// An exception thrown by the line handler is shown as an error box with its message text. The next
// line is still delivered to the same handler.
TEST_F(LineSocketTest, HandlerErrorsReachTheErrorBoxAndLinesGoOn)
{
    OpenAndWait();
    client.Socket()->OnLine = [this](const String& line) {
        ev.lines.push_back(line);
        if (line == "bad")
            throw EConvertError("'x' is not a valid integer value");
    };
    server.Send("bad\r\ngood\r\n");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 2; }));
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_EQ(App().LastError(), "'x' is not a valid integer value");
}

// Closing from inside the line handler stops delivery at once: "extra" was already received but
// never reaches the handler. A Close the client asks for itself fires no disconnect event.
TEST_F(LineSocketTest, HandlerThatClosesTheConnectionGetsNoFurtherLines)
{
    OpenAndWait();
    client.Socket()->OnLine = [this](const String& line) {
        ev.lines.push_back(line);
        client.Close();
    };
    server.Send("reply\r\nextra\r\n");
    ASSERT_TRUE(WaitFor([&] { return !ev.lines.empty(); }));
    PumpEventsFor(50);
    EXPECT_EQ(ev.lines, std::vector<std::string>{"reply"});
    EXPECT_FALSE(client.Socket()->Connected());
    EXPECT_EQ(ev.disconnects, 0);
}

// The handler pumps events itself while the server sends 2000 more lines. All 2001 lines must come
// out in the order sent, with "box" first, which the loop checks index by index.
TEST_F(LineSocketTest, LinesArrivingWhileAHandlerWaitsInANestedLoopKeepTheirOrder)
{
    OpenAndWait();
    client.Socket()->OnLine = [this](const String& line) {
        ev.lines.push_back(line);
        if (line == "box") {
            // As a modal message box does: the loop runs while the handler waits.
            for (int i = 0; i < 2000; ++i)
                server.SendLine("line " + std::to_string(i));
            PumpEventsFor(100);
        }
    };
    server.SendLine("box");
    ASSERT_TRUE(WaitFor([&] { return ev.lines.size() == 2001; }, 10000));
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ev.lines[i + 1], "line " + std::to_string(i));
}

// On the peer's close the complete line "last" is delivered, the unterminated "partial" is
// dropped, and exactly one disconnect fires. Sending afterwards returns false.
TEST_F(LineSocketTest, PeerCloseDeliversTheLastLinesThenDisconnects)
{
    OpenAndWait();
    server.Send("last\r\npartial");
    server.CloseLast();
    ASSERT_TRUE(WaitFor([&] { return ev.disconnects == 1; }));
    EXPECT_EQ(ev.lines, std::vector<std::string>{"last"});
    EXPECT_FALSE(client.Socket()->Connected());
    EXPECT_FALSE(client.Socket()->SendLine("nobody listens"));
    PumpEventsFor(50);
    EXPECT_EQ(ev.disconnects, 1);
}

// These sizes run against an unconnected client: a read size of 2, a write size of 0 and one above
// MaxBufferSize all throw, while 2024 is stored and read back unchanged.
TEST_F(LineSocketTest, BufferSizesOutsideTheirLimitsRaise)
{
    TLineSocket* s = client.Socket();
    EXPECT_THROW(s->SetReadBufferSize(2), ESockError);
    EXPECT_THROW(s->SetWriteBufferSize(0), ESockError);
    EXPECT_THROW(s->SetReadBufferSize(TLineSocket::MaxBufferSize + 1), ESockError);
    s->SetReadBufferSize(2024);
    EXPECT_EQ(s->ReadBufferSize(), 2024);
}

// The Qt socket error codes are translated into the fixed numbers the tests compare against.
TEST(WinsockErrors, QtErrorsMapToWinsockNumbers)
{
    EXPECT_EQ(WinsockErrorOf(QAbstractSocket::ConnectionRefusedError), 10061);
    EXPECT_EQ(WinsockErrorOf(QAbstractSocket::SocketTimeoutError), 10060);
    EXPECT_EQ(WinsockErrorOf(QAbstractSocket::NetworkError), 10065);
    EXPECT_EQ(WinsockErrorOf(QAbstractSocket::HostNotFoundError), 11001);
}

namespace {
// A listener on 127.0.0.1 that never accepts, its queue filled, so a further connect hangs.
struct StuckListener {
    // Descriptor of the listening socket; -1 until the constructor creates it.
    int fd = -1;
    // The client sockets that fill the accept queue. They stay open for the listener's lifetime,
    // so the queue stays full.
    std::vector<int> fillers;
    quint16 port = 0;
    StuckListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so bind takes any free loopback port and
        // getsockname reads back the one chosen.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Four non-blocking connects occupy the backlog-0 queue, and no accept ever runs. A
        // further connect to this port therefore does not complete.
        for (int i = 0; i < 4; ++i) {
            int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(c);
        }
    }
    // The fillers are closed before the listener they queue on.
    ~StuckListener()
    {
        for (int c : fillers)
            ::close(c);
        ::close(fd);
    }
};
}

TEST_F(LineSocketTest, ConnectThatNeverCompletesTimesOutOnTheClock)
{
    // The pump lets the filler connects settle before the client's attempt joins the queue.
    StuckListener stuck;
    PumpEventsFor(50);
    // The manual clock replaces the program clock, so the connect timeout runs on time the test
    // controls. It is uninstalled on every exit path, including the skip.
    ManualClock clock;
    Clock::Install(&clock);
    client.Port = std::to_string(stuck.port);
    client.Open();
    PumpEventsFor(200);
    // Some systems still complete a connect to a full listener. In that case the timeout cannot be
    // observed, and the test is skipped after restoring the clock.
    if (ev.connects != 0) {
        Clock::Install(nullptr);
        GTEST_SKIP() << "this system completed the connect to a full listener";
    }
    // At one millisecond short of ConnectTimeoutMs nothing has fired. The final millisecond fires
    // the timeout inside Advance, giving exactly one event with the timeout error and no pending
    // attempt.
    clock.Advance(client.ConnectTimeoutMs - 1);
    EXPECT_EQ(ev.connects, 0);
    clock.Advance(1);
    EXPECT_EQ(ev.connects, 1);
    EXPECT_EQ(ev.lastError, WSAETIMEDOUT);
    EXPECT_FALSE(client.Connecting());
    // Another minute produces no second event from the timed-out attempt.
    clock.Advance(60000);
    EXPECT_EQ(ev.connects, 1);
    Clock::Install(nullptr);
}
