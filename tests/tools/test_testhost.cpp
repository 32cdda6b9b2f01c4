// The local game service, started in-process on free ports with fast timing, read with the
// client's own sockets, HTTP component and protocol rules.
#include "game/hostprotocol.h"
#include "game/loginreply.h"
#include "net/basicclientsocket.h"
#include "net/nmhttp.h"
#include "testhost.h"
#include "waitfor.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <set>

namespace {
// Free ports and short periods: 5 ms ticks and waits, 3 s of sales and 2 s per game, so the game
// channel test sees whole games within its waits.
TestHostOptions Fast()
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 5;
    o.WaitMs = 5;
    // Two wait lines are why the waiting channel sends PPLACKWAT twice before its buy line.
    o.WaitLines = 2;
    o.SalesSeconds = 3;
    o.GameSeconds = 2;
    return o;
}

// One channel to the host, collecting its lines.
struct Channel {
    TBasicClientSocket socket;
    std::vector<std::string> lines;
    // Sends firstLine, if one is given, as soon as the connection opens, and keeps every line the
    // host sends back; lines arrive only while events are pumped.
    Channel(quint16 port, const std::string& firstLine = std::string())
    {
        socket.Address = "127.0.0.1";
        socket.Port = std::to_string(port);
        socket.OnConnect = [this, firstLine](TBasicClientSocket*, TLineSocket* s) {
            s->OnLine = [this](const String& l) { lines.push_back(l); };
            if (!firstLine.empty())
                s->SendLine(firstLine);
        };
        socket.Open();
    }
};

// Opens a fresh request connection for each line and returns the first reply line, or an empty
// string together with a test failure if nothing comes within WaitFor's 5 s.
std::string Ask(TestHost& host, const std::string& line)
{
    Channel c(host.RequestPort(), line);
    EXPECT_TRUE(WaitFor([&] { return !c.lines.empty(); })) << line;
    return c.lines.empty() ? std::string() : c.lines[0];
}

// Looks for text as a substring of any entry in host.Received(), which the tests use both for
// requests and for the host's own notes such as "port back".
bool HostLogged(const TestHost& host, const std::string& text)
{
    for (const std::string& r : host.Received())
        if (r.find(text) != std::string::npos)
            return true;
    return false;
}

// Checks count faces of 25 bytes each, stored column by column. Each byte minus 50 is a number,
// and column c must hold five distinct numbers in c*15+1..c*15+15, so the third column (col 2)
// holds numbers within 31..45.
void ExpectFaces(const std::string& faces, size_t count)
{
    ASSERT_EQ(faces.size(), 25 * count);
    for (size_t f = 0; f < count; ++f)
        for (int col = 0; col < 5; ++col) {
            std::set<int> seen;
            for (int row = 0; row < 5; ++row) {
                // The byte is read as unsigned so that codes above 127 do not turn negative.
                const int n = static_cast<unsigned char>(faces[f * 25 + col * 5 + row]) - 50;
                EXPECT_GE(n, col * 15 + 1);
                EXPECT_LE(n, col * 15 + 15);
                seen.insert(n);
            }
            EXPECT_EQ(seen.size(), 5u);
        }
}
}

TEST(TestHost, LoginPageNamesTheGameHost)
{
    TestHost host(Fast());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    TNMHTTP http;
    http.Post("http://127.0.0.1:" + std::to_string(host.WebPort()) + "/divozerev/kvplay466.asp",
        "username=ann&version=466");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(GameHostValue(http.Body), "127.0.0.1");
    EXPECT_EQ(InstructionValue(http.Body), "NONE");
    EXPECT_TRUE(ChatOkValue(http.Body));
    EXPECT_EQ(ReplyValue("files:", http.Body), "127.0.0.1:" + std::to_string(host.WebPort()));
    EXPECT_EQ(ReplyValue("logo:", http.Body), "logo.gif");
    // The host records the posted form, so the exact body can be matched.
    EXPECT_TRUE(HostLogged(host, "username=ann&version=466"));

    // These options give no files folder, so a picture request answers 404.
    http.Get("http://127.0.0.1:" + std::to_string(host.WebPort()) + "/images/none.gif");
    EXPECT_EQ(http.StatusCode(), 404);
}

TEST(TestHost, RequestChannelAnswersEveryRequest)
{
    TestHostOptions o = Fast();
    o.TickMs = 100000;   // keep the countdown still
    // 30 s of sales, which the login reply echoes in field 5.
    o.SalesSeconds = 30;
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());

    // In the login reply, field B is the player name, field 5 the sales seconds and field 1 the
    // pattern, A01000001 with these options.
    const std::string login = Ask(host, LoginLine(MakeCredentials("ann", "pw", "PLWIN466"), "en"));
    EXPECT_EQ(LoginReplyForm(login), lfOK);
    EXPECT_EQ(RouteRequestReply(rqLogin, login).Kind, hmLogin);
    EXPECT_EQ(HostField(login, 'B'), "TestPlayer");
    EXPECT_EQ(StrToInt(HostField(login, '5')), 30);
    EXPECT_EQ(HostField(login, '1'), "A01000001");
    // host.Received() keeps the raw line with the password in it; only the printed log stars it
    // out, as PrintedLogStarsOutPasswords checks.
    EXPECT_TRUE(HostLogged(host, "request: < PPL!G6ann#!PWpw"));

    // A card request is offered four faces in field B, and field A holds the slot.
    const std::string one = Ask(host, CardRequestLine());
    EXPECT_EQ(RouteRequestReply(rqTwoFaces, one).Kind, hmOneSlot);
    EXPECT_TRUE(CardReplyOk(one));
    ExpectFaces(HostField(one, 'B'), 4);

    // All slots come back as ten fields, B to K, with four faces each.
    const std::string all = Ask(host, AllSlotsLine());
    EXPECT_TRUE(CardReplyOk(all));
    StrToInt(HostField(all, 'A'));
    for (char x = 'B'; x <= 'K'; ++x)
        ExpectFaces(HostField(all, x), 4);

    // A buy of two faces: the 18-character ticket code starts with the current game number, and
    // field C echoes the slot 1234.
    const std::string buy = Ask(host, BuyLine(MakeCredentials("ann", "pw", "PLWIN466"), "1234", "Ann", 2, "en"));
    EXPECT_EQ(BuyReplyForm(buy), lfOK);
    EXPECT_EQ(TicketCode(buy).substr(0, 6), host.GameNumber());
    EXPECT_EQ(TicketCode(buy).size(), 18u);
    EXPECT_EQ(HostField(buy, 'C'), "1234");
    ExpectFaces(HostField(buy, 'B'), 2);

    // The winners of game 000001 come back comma-separated in field 2.
    const std::string winners = Ask(host, WinnersLine("000001"));
    EXPECT_EQ(RouteRequestReply(rqWinners, winners).Kind, hmWinners);
    EXPECT_EQ(HostField(winners, '2'), "Ann,Bob,Cy");
}

TEST(TestHost, BuysTakeTheBalanceAndEveryRefusalHasItsOption)
{
    // A balance of 1.00 at 0.20 a face, and at most three successful buys a game; a refused buy
    // does not count toward the three.
    TestHostOptions o = Fast();
    o.TickMs = 100000;
    o.SalesSeconds = 30;
    o.Balance = "1.00";
    o.CardPrice = "0.20";
    // MaxCards counts buys, not faces: the three successful buys below take 2, 1 and 1 faces, and
    // only the fourth buy is refused.
    o.MaxCards = 3;
    o.Password = "pw";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String credentials = MakeCredentials("ann", "pw", "PLWIN466");
    auto buy = [&](int faces, const String& cred) {
        return Ask(host, BuyLine(cred, "1234", "Ann", faces, "en"));
    };
    // A buy of an offered slot returns the faces that were offered.
    const std::string offer = Ask(host, CardRequestLine());
    const std::string first = Ask(host, BuyLine(credentials, HostField(offer, 'A'), "Ann", 2, "en"));
    EXPECT_EQ(HostField(first, 'B'), HostField(offer, 'B').substr(0, 50));
    EXPECT_EQ(HostField(first, 'C'), HostField(offer, 'A'));
    EXPECT_EQ(BuyReplyForm(first), lfOK);
    // Two faces at 0.20 leave 1.00 - 0.40 = 0.60 in field 0, and a later login reports the same
    // balance.
    EXPECT_EQ(HostField(first, '0'), "0.60");
    const String ticket = TicketCode(first);
    ASSERT_EQ(ticket.size(), 18u);
    // The ticket code is the six-character game number, then dots at offsets 6 and 12 with five
    // characters after each.
    EXPECT_EQ(ticket.substr(6, 1), ".");
    EXPECT_EQ(ticket.substr(12, 1), ".");
    EXPECT_EQ(HostField(Ask(host, LoginLine(credentials, "en")), '0'), "0.60");
    // A wrong password gets PPL!LOGINPW in place of a buy reply.
    EXPECT_EQ(buy(1, MakeCredentials("ann", "bad", "PLWIN466")), "PPL!LOGINPW");
    // Three faces would cost more than is left.
    const std::string poor = buy(4, credentials);
    // The refused buy leaves the balance at 0.60, as the next login shows.
    EXPECT_EQ(BuyRefusalTextNumber(poor), 1711);
    EXPECT_EQ(HostField(Ask(host, LoginLine(credentials, "en")), '0'), "0.60");
    EXPECT_EQ(BuyReplyForm(buy(1, credentials)), lfOK);
    EXPECT_EQ(BuyReplyForm(buy(1, credentials)), lfOK);
    EXPECT_EQ(BuyRefusalTextNumber(buy(1, credentials)), 1710);   // the fourth buy of the game

    struct Refusal {
        const char* text;
        int login, buy;
    };
    // Each refusal text maps to one login text number and one buy text number; the closed
    // account's buy number is 0.
    const Refusal refusals[] = {
        {"This Account has been closed", 1700, 0},
        {"Sorry your Account is unknown", 1701, 1711},
        {"Sorry Account has been suspended", 1702, 1712},
        {"Account is awaiting activation", 1703, 1713},
        {"Game is being set up", 1704, 1714},
        {"Sorry Account is in use", 1705, 1715},
    };
    for (const Refusal& r : refusals) {
        TestHostOptions ro = Fast();
        ro.Refusal = r.text;
        // Each text gets a fresh host, and Refusal applies to both its logins and its buys.
        TestHost refusing(ro);
        refusing.Log = nullptr;
        ASSERT_TRUE(refusing.Start());
        EXPECT_EQ(LoginRefusalTextNumber(Ask(refusing, LoginLine(credentials, "en"))), r.login) << r.text;
        EXPECT_EQ(BuyRefusalTextNumber(Ask(refusing, BuyLine(credentials, "1", "A", 1, "en"))), r.buy) << r.text;
    }
    TestHostOptions bo = Fast();
    // BuyRefusal refuses only buys, so the login still succeeds, and Winners replaces the winners
    // list.
    bo.BuyRefusal = "Sorry Account is blocked";
    bo.Winners = "Di";
    TestHost buyRefusing(bo);
    buyRefusing.Log = nullptr;
    ASSERT_TRUE(buyRefusing.Start());
    EXPECT_EQ(LoginReplyForm(Ask(buyRefusing, LoginLine(credentials, "en"))), lfOK);
    EXPECT_EQ(BuyRefusalTextNumber(Ask(buyRefusing, BuyLine(credentials, "1", "A", 1, "en"))), 1715);
    EXPECT_EQ(HostField(Ask(buyRefusing, WinnersLine("000001")), '2'), "Di");
}

TEST(TestHost, PasswordAndRefusalOptions)
{
    TestHostOptions o = Fast();
    o.Password = "right";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    // With Password set, any other password gets PPL!LOGINPW.
    EXPECT_EQ(Ask(host, LoginLine(MakeCredentials("ann", "wrong", "PLWIN466"), "en")), "PPL!LOGINPW");

    TestHostOptions r = Fast();
    r.Refusal = "This Account has been suspended";
    TestHost refusing(r);
    refusing.Log = nullptr;
    ASSERT_TRUE(refusing.Start());
    const std::string reply = Ask(refusing, LoginLine(MakeCredentials("ann", "x", "PLWIN466"), "en"));
    EXPECT_EQ(LoginReplyForm(reply), lfRefused);
    EXPECT_EQ(LoginRefusalTextNumber(reply), 1700);
}

// A buy that the host takes and then answers late, or never: the balance is charged either way,
// as a real host might have done before the line was lost.
TEST(TestHost, SlowAndDroppedBuyFaults)
{
    const String credentials = MakeCredentials("ann", "pw", "PLWIN466");
    // Each fault runs on its own host, and BuyDelayMs sets the 300 ms the host holds the buy.
    for (const char* fault : {"slow-buy", "drop-buy"}) {
        TestHostOptions o = Fast();
        o.TickMs = 100000;
        o.SalesSeconds = 30;
        o.Fault = fault;
        o.BuyDelayMs = 300;
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        // Other requests are answered at once.
        EXPECT_TRUE(CardReplyOk(Ask(host, CardRequestLine()))) << fault;
        // The timer starts before the connection opens, so the elapsed time covers the host's
        // whole 300 ms hold.
        QElapsedTimer sent;
        sent.start();
        Channel c(host.RequestPort(), BuyLine(credentials, "1234", "Ann", 4, "en"));
        bool closed = false;
        // Setting the handler after Open still catches the close, because connection events are
        // delivered only when WaitFor pumps them.
        c.socket.OnDisconnect = [&](TBasicClientSocket*, TLineSocket*) { closed = true; };
        if (std::string(fault) == "slow-buy") {
            ASSERT_TRUE(WaitFor([&] { return !c.lines.empty(); })) << fault;
            EXPECT_GE(sent.elapsed(), 300);
            EXPECT_EQ(BuyReplyForm(c.lines[0]), lfOK);
            EXPECT_FALSE(closed);
        } else {
            ASSERT_TRUE(WaitFor([&] { return closed; })) << fault;
            EXPECT_TRUE(c.lines.empty());
        }
        // Both faults charge the buy, so the login's balance field reads 9.00 afterwards.
        EXPECT_EQ(HostField(Ask(host, LoginLine(credentials, "en")), '0'), "9.00") << fault;
    }
}

// A buy taken and never answered keeps its connection open and is charged; after the ten slots
// of a login the request port refuses connections for a while, then listens on it again.
TEST(TestHost, MuteBuyAndRequestPortDownFaults)
{
    const String credentials = MakeCredentials("ann", "pw", "PLWIN466");
    TestHostOptions o = Fast();
    o.TickMs = 100000;
    o.SalesSeconds = 30;
    o.Fault = "mute-buy";
    {
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        Channel c(host.RequestPort(), BuyLine(credentials, "1234", "Ann", 4, "en"));
        bool closed = false;
        c.socket.OnDisconnect = [&](TBasicClientSocket*, TLineSocket*) { closed = true; };
        // Waiting for the host's own note makes sure the buy was taken before the silence is
        // measured.
        ASSERT_TRUE(WaitFor([&] { return HostLogged(host, "request: buy taken and never answered"); }));
        // For 300 ms, neither a reply nor a close may come.
        PumpEventsFor(300);
        EXPECT_TRUE(c.lines.empty());
        EXPECT_FALSE(closed);
        EXPECT_EQ(HostField(Ask(host, LoginLine(credentials, "en")), '0'), "9.00");
    }
    // Under buy-port-down, the request port is down for PortDownMs, here 400 ms.
    o.Fault = "buy-port-down";
    o.PortDownMs = 400;
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    // The port is kept so the test can check that the host comes back on the same one.
    const quint16 port = host.RequestPort();
    EXPECT_TRUE(CardReplyOk(Ask(host, CardRequestLine())));   // a card request leaves the port up
    // This second request, not the card request before it, is what takes the port down, as the
    // host's note then shows.
    EXPECT_TRUE(CardReplyOk(Ask(host, "PPL!S6")));
    ASSERT_TRUE(WaitFor([&] { return HostLogged(host, "request: port down for 400 ms"); }));
    int error = -1;
    TBasicClientSocket refused;
    refused.Address = "127.0.0.1";
    refused.Port = std::to_string(port);
    // A refused connect still calls OnConnect with a nonzero LastError, and error starts at -1 so
    // the wait can tell the call came.
    refused.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) { error = s->LastError(); };
    refused.Open();
    ASSERT_TRUE(WaitFor([&] { return error >= 0; }));
    EXPECT_NE(error, 0);
    ASSERT_TRUE(WaitFor([&] { return HostLogged(host, "request: port back"); }));
    EXPECT_EQ(host.RequestPort(), port);
    EXPECT_TRUE(CardReplyOk(Ask(host, CardRequestLine())));
}

TEST(TestHost, WaitingChannelMovesThePlayerToTheGame)
{
    TestHostOptions o = Fast();
    o.SalesSeconds = 100000;   // in the sales all along: no game holds the player back
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    Channel wait(host.WaitPort());
    // The two wait lines from Fast come first, then PPLACKBUY1, whose buyers digit is 1.
    ASSERT_TRUE(WaitFor([&] { return wait.lines.size() == 3; }));
    EXPECT_EQ(wait.lines, (std::vector<std::string>{"PPLACKWAT", "PPLACKWAT", "PPLACKBUY1"}));
    for (const std::string& l : wait.lines)
        EXPECT_EQ(WaitLineKind(l), hmWaitOrStatus);
    EXPECT_EQ(BuyersDigit(wait.lines[2]), 1);
}

TEST(TestHost, GameChannelCountsDownStartsAndEndsAGame)
{
    TestHost host(Fast());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    Channel game(host.GamePort());
    // A game start followed by its game over (a slow connect may miss the first game).
    size_t start = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Finds the first start line that is followed at once by a game-over line and keeps its
        // index.
        for (size_t i = 0; i + 1 < game.lines.size(); ++i)
            if (GameLineKind(game.lines[i]) == hmGameStart && GameLineKind(game.lines[i + 1]) == hmGameOver) {
                start = i;
                return true;
            }
        return false;
    }));
    // The status lines before it count the seconds down to 1, with the start's game number.
    size_t first = start;
    // Walks back over the status lines just before the start; at least one must be there.
    while (first > 0 && GameLineKind(game.lines[first - 1]) == hmWaitOrStatus)
        --first;
    ASSERT_LT(first, start);
    for (size_t i = first; i < start; ++i) {
        // Field 4 counts down to 1: the line right before the start reads 1, the one before that
        // 2. Field 8 matches the start's game number.
        EXPECT_EQ(StrToInt(HostField(game.lines[i], '4')), static_cast<int>(start - i));
        EXPECT_EQ(HostField(game.lines[i], '8'), HostField(game.lines[start], '8'));
    }
    const std::string& s = game.lines[start];
    // Field A holds 75 distinct characters within '3'..'}', a range exactly 75 codes wide, so
    // every code appears once: each number 1..75 with 50 added, as in the faces.
    const std::string calls = HostField(s, 'A');
    ASSERT_EQ(calls.size(), 75u);
    EXPECT_EQ(std::set<char>(calls.begin(), calls.end()).size(), 75u);
    for (char c : calls) {
        EXPECT_GE(c, '3');
        EXPECT_LE(c, '}');
    }
    EXPECT_EQ(StrToInt(HostField(s, '5')), 15);
    EXPECT_EQ(StrToInt(HostField(s, '6')), 20);
    EXPECT_EQ(HostField(s, '9'), "pat01.gif");
    EXPECT_EQ(GameLineKind(game.lines[start + 1]), hmGameOver);
}

TEST(TestHost, BusyPortIsReported)
{
    TestHost first(Fast());
    first.Log = nullptr;
    ASSERT_TRUE(first.Start());
    TestHostOptions o = Fast();
    // The second host asks for the port the first host holds, so Start fails and the host notes
    // why.
    o.RequestPort = first.RequestPort();
    TestHost second(o);
    second.Log = nullptr;
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(HostLogged(second, "request: cannot listen"));
}

TEST(TestHost, PrintedLogStarsOutPasswords)
{
    TestHostOptions o = Fast();
    TestHost host(o);
    std::vector<std::string> printed;
    // Log receives each printed line, and here it collects them.
    host.Log = [&](const std::string& l) { printed.push_back(l); };
    ASSERT_TRUE(host.Start());
    TBasicClientSocket c;
    c.Address = "127.0.0.1";
    c.Port = std::to_string(host.RequestPort());
    // Sends the login only if the connect succeeded, with topsecret as the password.
    c.OnConnect = [](TBasicClientSocket*, TLineSocket* s) {
        if (s->LastError() == 0)
            s->SendLine("PPL!G6ann#!PWtopsecret#!ADPLWIN466#!LAen#");
    };
    c.Open();
    // The wait ends once the part of the line after the password is logged, so the printed lines
    // are complete when they are checked.
    ASSERT_TRUE(WaitFor([&] { return HostLogged(host, "#!ADPLWIN466"); }));
    for (const std::string& l : printed)
        EXPECT_EQ(l.find("topsecret"), std::string::npos) << l;
    bool starred = false;
    // The password field appears as *** between #!PW and the next field.
    for (const std::string& l : printed)
        starred = starred || l.find("#!PW***#!AD") != std::string::npos;
    EXPECT_TRUE(starred);
}
