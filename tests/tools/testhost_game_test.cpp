// The test host's games, again and again: a bought card's faces come first among the calls, and
// each fault option plays its failure.
#include "game/hostprotocol.h"
#include "net/basicclientsocket.h"
#include "testhost.h"
#include "waitfor.h"

#include <QTcpSocket>
#include <cstring>
#include <gtest/gtest.h>

namespace {
TestHostOptions Quick()
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 5;
    o.WaitMs = 5;
    o.SalesSeconds = 6;
    o.GameSeconds = 2;
    return o;
}

struct Lines {
    TBasicClientSocket socket;
    std::vector<std::string> lines;
    Lines(quint16 port, const std::string& first = std::string())
    {
        socket.Address = "127.0.0.1";
        socket.Port = std::to_string(port);
        socket.OnConnect = [this, first](TBasicClientSocket*, TLineSocket* s) {
            s->OnLine = [this](const String& l) { lines.push_back(l); };
            if (!first.empty())
                s->SendLine(first);
        };
        socket.Open();
    }
};

std::string Ask(TestHost& host, const std::string& line)
{
    Lines c(host.RequestPort(), line);
    EXPECT_TRUE(WaitFor([&] { return !c.lines.empty(); }));
    return c.lines.empty() ? std::string() : c.lines[0];
}

// The game-start lines seen on a game channel so far.
std::vector<std::string> Starts(const Lines& game)
{
    std::vector<std::string> v;
    for (const auto& l : game.lines)
        if (GameLineKind(l) == hmGameStart)
            v.push_back(l);
    return v;
}
}

TEST(TestHostGames, GamesFollowOneAnotherWithTheirOwnNumbers)
{
    TestHost host(Quick());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    Lines game(host.GamePort());
    ASSERT_TRUE(WaitFor([&] { return Starts(game).size() >= 3; }, 10000));
    const auto s = Starts(game);
    const int a = StrToInt(HostField(s[0], '8'));
    EXPECT_EQ(StrToInt(HostField(s[1], '8')), a + 1);
    EXPECT_EQ(StrToInt(HostField(s[2], '8')), a + 2);
}

TEST(TestHostGames, ABoughtCardsFacesAreCalledFirstSoItCanWin)
{
    TestHostOptions o = Quick();
    o.TickMs = 100000;   // the test moves the game on itself
    o.SalesSeconds = 30;
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const std::string tenSlots = Ask(host, AllSlotsLine());
    const String faces = HostField(tenSlots, 'B');
    const std::string bought = Ask(host, BuyLine(MakeCredentials("ann", "pw", "PLWIN466"), HostField(tenSlots, 'A'), "Ann", 1, "en"));
    ASSERT_EQ(HostField(bought, 'B'), faces.substr(0, 25));
    const String calls = HostField(host.GameStartLine(), 'A');
    ASSERT_EQ(calls.size(), 75u);
    // The first column of the face (five numbers) makes up the first five calls.
    EXPECT_EQ(calls.substr(0, 5), faces.substr(0, 5));
    EXPECT_EQ(calls.substr(5, 5), faces.substr(5, 5));
}

TEST(TestHostGames, EachFaultOptionPlaysItsFailure)
{
    const auto startOf = [](const std::string& fault) {
        TestHostOptions o = Quick();
        o.Fault = fault;
        o.TickMs = 100000;
        TestHost host(o);
        host.Log = nullptr;
        return host.GameStartLine();
    };
    EXPECT_EQ(HostField(startOf("no-calls"), 'A'), "");
    EXPECT_EQ(HostField(startOf(""), 'A').size(), 75u);
    EXPECT_EQ(HostField(startOf(""), '8'), "000001");
    EXPECT_NE(HostField(startOf("other-game"), '8'), "000001");
    // The pictures: a damaged one of the files folder, one the host lacks, and picture and file
    // hosts that refuse connections.
    EXPECT_EQ(HostField(startOf("damaged-pattern"), '9'), "broken.gif");
    EXPECT_EQ(HostField(startOf("no-pattern-file"), '9'), "nopattern.gif");
    EXPECT_EQ(HostField(startOf(""), '9'), "pat01.gif");
    {
        TestHostOptions o = Quick();
        o.Fault = "files-down";
        o.TickMs = 100000;
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const std::string page = host.LoginPage();
        const std::string web = "127.0.0.1:" + std::to_string(host.WebPort());
        const std::string files = Between(page, "%files:", "%");
        EXPECT_EQ(Between(page, "%imageurl:", "%"), files);
        ASSERT_EQ(files.rfind("127.0.0.1:", 0), 0u) << page;
        EXPECT_NE(files, web);
        EXPECT_NE(Between(page, "newsurl:http://", "/"), files);   // the news still comes
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", static_cast<quint16>(std::stoi(files.substr(10))));
        EXPECT_FALSE(probe.waitForConnected(2000));
        EXPECT_EQ(probe.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // Credits used up: the buy takes the whole balance.
    {
        TestHostOptions o = Quick();
        o.Fault = "credits";
        o.TickMs = 100000;
        o.SalesSeconds = 30;
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const std::string bought = Ask(host, BuyLine(MakeCredentials("ann", "pw", "PLWIN466"), "1000", "Ann", 1, "en"));
        EXPECT_EQ(HostField(bought, '0'), "0.00");
    }
    // The early start comes with half the countdown left; the silent game sends no status.
    for (const std::string fault : {"early-start", "silent"}) {
        SCOPED_TRACE(fault);
        TestHostOptions o = Quick();
        o.Fault = fault;
        o.SalesSeconds = 10;
        o.GameSeconds = 100000;   // one game only
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        Lines game(host.GamePort());
        ASSERT_TRUE(WaitFor([&] { return !Starts(game).empty(); }, 5000));
        int status = 0, least = 1000;
        for (const auto& l : game.lines)
            if (GameLineKind(l) == hmWaitOrStatus) {
                ++status;
                least = std::min(least, StrToInt(HostField(l, '4')));
            }
        if (fault == "silent")
            EXPECT_EQ(status, 0);
        else
            EXPECT_EQ(least, 6);   // started while 5 of the 10 seconds were left
    }
}

namespace {
int Logged(const TestHost& host, const std::string& text)
{
    int n = 0;
    for (const std::string& r : host.Received())
        n += r == text;
    return n;
}
int Kind(const Lines& c, int kind)
{
    int n = 0;
    for (const auto& l : c.lines)
        n += GameLineKind(l) == kind;
    return n;
}
}

// A game's end goes to those on the game channel when it started; a client that came since for
// the next game hears it only from "stray-game-over", which also sends a bingo and a game-over
// line halfway through the sales. "close-game-channel" ends every game connection there, and a
// client that connects again hears the sales to their start.
TEST(TestHostGames, GameChannelFaultsMeetTheClientsWaitingForTheNextGame)
{
    for (const std::string fault : {"", "stray-game-over", "close-game-channel"}) {
        SCOPED_TRACE(fault);
        TestHostOptions o = Quick();
        o.Fault = fault;
        o.TickMs = 100000;   // the test moves the host on
        o.SalesSeconds = 6;
        o.GameSeconds = 3;
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const auto step = [&](int n, Lines& c, size_t lines) {
            for (int i = 0; i < n; ++i)
                host.Step();
            EXPECT_TRUE(WaitFor([&] { return c.lines.size() >= lines; }));
            PumpEventsFor(20);
        };
        Lines player(host.GamePort());
        ASSERT_TRUE(WaitFor([&] { return Logged(host, "game: connected") == 1; }));
        step(3, player, 3);
        // Halfway: 3 of the 6 seconds left.
        host.Step();
        PumpEventsFor(50);
        if (fault == "close-game-channel") {
            EXPECT_TRUE(WaitFor([&] { return !player.socket.Socket()->Connected(); }));
            EXPECT_EQ(player.lines.size(), 3u);
            Lines again(host.GamePort());
            ASSERT_TRUE(WaitFor([&] { return Logged(host, "game: connected") == 2; }));
            step(3, again, 3);
            EXPECT_EQ(Kind(again, hmWaitOrStatus), 2);
            EXPECT_EQ(Starts(again).size(), 1u);
            continue;
        }
        EXPECT_EQ(Kind(player, hmBingo), fault.empty() ? 0 : 1);
        EXPECT_EQ(Kind(player, hmGameOver), fault.empty() ? 0 : 1);
        EXPECT_EQ(Kind(player, hmWaitOrStatus), 4);
        step(3, player, player.lines.size() + 3);
        ASSERT_EQ(Starts(player).size(), 1u);
        // One client for the game that runs now, one for the next.
        Lines late(host.GamePort());
        ASSERT_TRUE(WaitFor([&] { return Logged(host, "game: connected") == 2; }));
        const int over = Kind(player, hmGameOver);
        step(3, player, player.lines.size() + 1);
        EXPECT_EQ(Kind(player, hmGameOver), over + 1);
        PumpEventsFor(50);
        EXPECT_EQ(Kind(late, hmGameOver), fault.empty() ? 0 : 1);
    }
}

TEST(TestHostGames, APlayerWhoComesDuringAGameWaitsForTheNextSales)
{
    TestHostOptions o = Quick();
    o.TickMs = 100000;   // the test moves the game on itself
    o.SalesSeconds = 3;
    o.GameSeconds = 10;
    o.WaitLines = 1;
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    for (int i = 0; i < 4; ++i)
        host.Step();
    ASSERT_EQ(host.GamesStarted(), 1);
    host.Step();   // a second into the game
    // The login counts down to the next game's start: the rest of this game and the sales.
    const std::string login = Ask(host, LoginLine(MakeCredentials("ann", "pw", "PLWIN466"), "en"));
    EXPECT_EQ(StrToInt(HostField(login, '5')), 9 + 3) << login;
    Lines wait(host.WaitPort());
    ASSERT_TRUE(WaitFor([&] { return wait.lines.size() >= 4; }));
    for (const std::string& l : wait.lines)
        EXPECT_EQ(l, "PPLACKWAT");
    // The game ends and the next sales open: the player is moved to the game channel.
    for (int i = 0; i < 9; ++i)
        host.Step();
    EXPECT_EQ(host.SecondsToNextGame(), 3);
    ASSERT_TRUE(WaitFor([&] { return !wait.lines.empty() && wait.lines.back() == "PPLACKBUY1"; }));
    EXPECT_EQ(StrToInt(HostField(Ask(host, LoginLine(MakeCredentials("ann", "pw", "PLWIN466"), "en")), '5')), 3);
}

TEST(TestHostGames, PlayersCountsTheGameChannelsConnected)
{
    TestHostOptions o = Quick();
    o.TickMs = 100000;
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(HostField(host.StatusLine(), '3'), "0");
    Lines one(host.GamePort());
    ASSERT_TRUE(WaitFor([&] { return HostField(host.StatusLine(), '3') == "1"; }));
    EXPECT_EQ(HostField(host.GameStartLine(), '3'), "1");
    Lines two(host.GamePort());
    ASSERT_TRUE(WaitFor([&] { return HostField(host.StatusLine(), '3') == "2"; }));
}

TEST(TestHostGames, UnknownFaultAndHostileNamesAreRefusedWithTheList)
{
    struct Case {
        const char* fault;
        const char* hostile;
        const char* error;   // what the refusal begins with; empty: accepted
    };
    const Case cases[] = {
        {"", "", ""},
        {"slow-buy", "", ""},
        {"drop-buy", "html-alias,bad-lines", ""},
        {"no-call", "", "unknown --fault \"no-call\"; the faults are: no-calls, "},
        {"", "html-alias,picture-bom", "unknown --hostile \"picture-bom\"; the hostile names are: html-alias, "},
        {"", "html-alias,", "unknown --hostile \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " / " + c.hostile);
        const std::string error = UnknownBehaviours(c.fault, c.hostile);
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error);
        EXPECT_EQ(error.empty(), *c.error == 0);
    }
    // The refusal and the help list every name the table holds.
    const std::string list = UnknownBehaviours("x", "");
    const std::string help = BehaviourHelp(FaultNames());
    for (const char* name : {"slow-buy", "drop-buy", "files-down"}) {
        EXPECT_NE(list.find(name), std::string::npos) << name;
        EXPECT_NE(help.find(std::string("\n  ") + name + ": "), std::string::npos) << name;
    }
    EXPECT_NE(UnknownBehaviours("", "x").find("chat-breaks"), std::string::npos);
}

// "reset-requests": every request connection is reset, before any reply; the other channels
// take connections as always.
TEST(TestHostGames, ResetRequestsResetsEveryRequestConnection)
{
    TestHostOptions o = Quick();
    o.Fault = "reset-requests";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    TBasicClientSocket c;
    c.Address = "127.0.0.1";
    c.Port = std::to_string(host.RequestPort());
    int ended = 0;
    std::vector<std::string> replies;
    c.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        if (s->LastError() != 0) {
            EXPECT_EQ(s->LastError(), WSAECONNRESET);
            ++ended;
            return;
        }
        s->OnLine = [&](const String& l) { replies.push_back(l); };
        s->SendLine("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#");
    };
    c.OnDisconnect = [&](TBasicClientSocket*, TLineSocket*) { ++ended; };
    for (int i = 1; i <= 3; ++i) {
        c.Open();
        ASSERT_TRUE(WaitFor([&] { return ended == i; })) << i;
    }
    EXPECT_TRUE(replies.empty());
    int resets = 0;
    for (const std::string& l : host.Received())
        resets += l == "request: connection reset (fault)";
    EXPECT_EQ(resets, 3);
    Lines wait(host.WaitPort());
    EXPECT_TRUE(WaitFor([&] { return wait.socket.Socket()->Connected(); }));
}
