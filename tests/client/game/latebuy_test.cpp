// A purchase at the close of card sales, against a fake host on loopback, on the manual clock:
// a buy whose answer comes before, at or after the tick that leaves fewer than five seconds,
// after the game has started, or never; a host that refuses or drops it then; a request that is
// never answered; and a buy whose connection is refused until Buy has been withdrawn.
#include "cardhost.h"

#include "dialogs/winnersbox.h"
#include "game/hostprotocol.h"
#include "hostlines.h"
#include "httpresponder.h"
#include "ui/eproundbtn.h"

#include <algorithm>
#include <functional>

namespace {
const char* const kWait = "Please wait: your card purchase is being confirmed.";
const char* const kNotSent = "Your card purchase could not reach the Bingo Host before card sales closed. Nothing was bought.";

using hostlines::Codes;
using hostlines::Field;
using hostlines::Status;

class LateBuy : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        f->FirstLogin = false;
        f->AskPassword = "TRUE";
        f->WebServer = web.HostPort();
        web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%"});
    }
    // A game of four calls, ball 1 first (the first cell of the bought card), the bingo at the third.
    static std::string Start(const std::string& game = "000001")
    {
        return hostlines::Start(game, Codes({1, 2, 3, 4}), "3", "4");
    }
    // The buy of the first ticket answered with the card of faces 1.. .
    static std::string BuyOk(const std::string& serial = "1000")
    {
        return hostlines::BuyOk("000001.00000.00001", Faces(4, 1), serial);
    }
    // Logged in, moved to the game channel, sales opened with seconds to the start; the moment
    // of the first status line is the origin of At.
    void ToSales(int seconds)
    {
        EnterSales(Status("000001", seconds));
        origin = clock.NowMs();
    }
    // Moves the clock on to ms after the first status line (tick k falls at k * 1000).
    void At(int64_t ms)
    {
        if (origin + ms > clock.NowMs())
            clock.Advance(origin + ms - clock.NowMs());
        ManualClock::Pump();
    }
    // Buy pressed half a second into the sales; the host takes the line and holds its answer.
    void BuyOut()
    {
        At(500);
        f->tbimage->Click();
        ASSERT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        ASSERT_TRUE(f->BuyAwaitingReply());
    }
    static std::string AllBoxes()
    {
        std::string all;
        for (const auto& m : App().Messages())
            all += "[" + m.Text + "] ";
        return all;
    }
    int BoxesContaining(const String& text) const
    {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.Text.find(text) != String::npos;
        return n;
    }
    bool Closed(int connection) { return request.Connection(connection)->state() != QAbstractSocket::ConnectedState; }
    // Nothing waits for a buy any more: "Connect to Game" shows the login dialog, the winners
    // request and the login go out.
    void ExpectNothingHeld(const char* name)
    {
        EXPECT_FALSE(f->BuyAwaitingReply()) << name;
        EXPECT_EQ(f->Requests.HeldKind(), -1) << name;
        logindialog->Hide();
        const int beeps = App().BeepCount();
        f->ConnecttoGame1->Click();
        EXPECT_EQ(App().BeepCount(), beeps) << name;
        EXPECT_TRUE(logindialog->Visible()) << name;
        EXPECT_NE(f->status->Caption(), kWait) << name;
        const int boxes = static_cast<int>(App().Messages().size());
        f->ShowLastGamesWinners1->Click();
        EXPECT_EQ(NextRequest(), "PPL!GS000000##") << name;
        Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
        EXPECT_EQ(static_cast<int>(App().Messages().size()), boxes) << name;
        if (!f->CardsPurchased) {
            f->Connect();
            EXPECT_EQ(NextRequest().substr(0, 6), "PPL!G6") << name;
            Answer("PPL!LOGINPW");
        }
    }

    HttpResponder web;
    int64_t origin = 0;
};
}

// Sales at 30 seconds, Buy pressed at once; the tick that leaves fewer than five seconds falls
// 26 seconds later, the reply bound 30 seconds after the buy line. Whatever the host does with
// the buy, the player either plays the card in its game or is told in a box, and nothing is left
// waiting for the buy.
TEST_F(LateBuy, ABuyOutAtTheFiveSecondsTickIsDecidedByItsAnswer)
{
    enum Reply { kOk, kOtherGame, kRefused, kClosed, kNone };
    struct Case {
        const char* name;
        int64_t answerMs;    // after the first status line; the five-seconds tick is at 26000
        Reply reply;
        int64_t startMs;     // the game start line
        bool played;
        const char* box;     // what the player is told when the card is not played
    };
    const Case cases[] = {
        {"answered before the tick", 20000, kOk, 30000, true, nullptr},
        {"answered at the tick", 26000, kOk, 30000, true, nullptr},
        {"answered after the tick", 28000, kOk, 30000, true, nullptr},
        {"answered after an early start, a call in", 28500, kOk, 15000, true, nullptr},
        {"answered after an early start, for another game", 28500, kOtherGame, 15000, false, "for another game"},
        {"refused after the tick", 28000, kRefused, 30000, false, "balance"},
        {"closed after the tick", 28000, kClosed, 30000, false, "the connection ended before its answer came"},
        {"never answered", 0, kNone, 33000, false, "did not answer within 30 seconds"},
        {"never answered, the game started", 0, kNone, 29500, false, "did not answer within 30 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().ClearMessages();
        logindialog->Hide();
        ToSales(30);
        BuyOut();
        const int buy = served - 1;
        const auto reply = [&] {
            switch (c.reply) {
            case kOk:
                Answer(BuyOk());
                break;
            case kOtherGame:
                Answer("PPL!LOGINOK000002.00000.00001$024.00%0$B" + Faces(4, 1) + "%B$C1000%C");
                break;
            case kRefused:
                Answer("PPL!LOGINNOSorry your Account balance is too low");
                break;
            case kClosed:
                request.CloseLast();
                ASSERT_TRUE(WaitFor([&] { return !f->BuyAwaitingReply(); }));
                break;
            case kNone:
                break;
            }
        };
        const auto start = [&] {
            game.SendLine(Start());
            ASSERT_TRUE(WaitFor([&] { return f->GameRunning || !f->LoggedIn; }));
        };
        const int64_t decided = c.reply == kNone ? 30500 : c.answerMs;
        if (c.startMs < decided) {
            At(c.startMs);
            start();
            ASSERT_TRUE(f->GameRunning);
            ASSERT_FALSE(f->CardBought);
        }
        if (c.reply != kNone) {
            At(c.answerMs);
            EXPECT_TRUE(f->LoggedIn) << "the buy was dropped before its answer";
            reply();
        }
        if (!f->GameRunning && c.played) {
            EXPECT_TRUE(f->CardBought);
            At(std::max<int64_t>(26000, c.answerMs + 1000));
            EXPECT_TRUE(f->Panel7->Visible());   // the ball machine
            EXPECT_EQ(f->status->Caption(), GetText(1306));
            At(c.startMs);
            start();
        }
        if (c.played) {
            EXPECT_TRUE(f->GameRunning);
            EXPECT_TRUE(f->CardBought);
            EXPECT_TRUE(Card(1).bought);
            EXPECT_EQ(Card(1).ticketCode, "000001.00000.00001");
            EXPECT_EQ(f->f_credits->Caption(), "24.00");
            EXPECT_TRUE(f->button4->Visible());
            EXPECT_TRUE(App().Messages().empty()) << App().Messages()[0].Text;
            // The card is in the game: the calls mark it, also those before its answer came.
            ASSERT_TRUE(WaitFor([&] {
                clock.Advance(500);
                return f->CallIndex >= 1;
            }, 30000));
            EXPECT_EQ(Card(1).cellMark[1](0, 0), 1);
            // Played to its end, the winners of the game go out.
            for (int n = 0; n < 400 && f->GameRunning; ++n)
                clock.Advance(500);
            ASSERT_FALSE(f->GameRunning);
            EXPECT_EQ(NextRequest(), WinnersLine("000001"));
            Answer("PPL!LOGINOK$110.00%1$2Ann%2$3Thanks%3");
            EXPECT_TRUE(winners->Visible());
            ExpectNothingHeld(c.name);
            f->PostGameWait = false;
        } else {
            // The player at the moment that the buy waited for is still in: at most the reply
            // bound decides. Then the player is told, and logged off without a card.
            if (c.reply == kNone) {
                At(30000);
                EXPECT_TRUE(f->BuyAwaitingReply());
                if (!f->GameRunning) {
                    EXPECT_EQ(f->status->Caption(), kWait);
                }
                EXPECT_TRUE(f->LoggedIn);
                At(30600);
                EXPECT_TRUE(WaitFor([&] { return Closed(buy); }));
            }
            ASSERT_TRUE(WaitFor([&] { return !App().Messages().empty(); }));
            EXPECT_EQ(BoxesContaining(c.box), 1) << AllBoxes();
            EXPECT_FALSE(f->LoggedIn);
            EXPECT_FALSE(f->GameRunning);
            EXPECT_FALSE(f->CardBought);
            EXPECT_FALSE(Card(1).bought);
            EXPECT_FALSE(f->Timer1->Enabled());
            EXPECT_TRUE(logindialog->Visible());
            At(c.startMs + 1000);
            EXPECT_FALSE(f->GameRunning);
            ExpectNothingHeld(c.name);
        }
        f->CLEARALL();
        winners->Hide();
        served = request.Accepted();
    }
}

// A host that takes a buy and never answers nor closes holds the channel only for the reply
// bound: until then a login and "Connect to Game" wait; then the purchase
// is reported as unconfirmed, what waited goes out, and Buy is back.
TEST_F(LateBuy, ABuyNeverAnsweredIsGivenUpAtTheReplyBound)
{
    ToSales(120);
    BuyOut();
    const int buy = served - 1;
    f->Connect();   // the login dialog's Connect
    const int beeps = App().BeepCount();
    f->ConnecttoGame1->Click();
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_EQ(f->status->Caption(), kWait);
    At(500 + 29900);
    EXPECT_TRUE(f->BuyAwaitingReply());
    EXPECT_FALSE(Closed(buy));
    EXPECT_TRUE(App().Messages().empty()) << AllBoxes();
    EXPECT_EQ(request.Accepted(), served);
    At(500 + 30100);
    EXPECT_TRUE(WaitFor([&] { return Closed(buy); }));
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_NE(App().Messages()[0].Text.find("did not answer within 30 seconds"), String::npos);
    EXPECT_NE(App().Messages()[0].Text.find("balance"), String::npos);
    EXPECT_EQ(f->status->Caption(), "Your card purchase was not confirmed.");
    // The login asked for meanwhile goes out now.
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!G6");
    Answer("PPL!LOGINPW");
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_TRUE(f->tbimage->Visible());
    EXPECT_TRUE(f->tbimage->Enabled());
    ExpectNothingHeld("after the bound");
    // And the card can be bought again.
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk());
    EXPECT_TRUE(Card(1).bought);
}

// Any request that the host leaves unanswered ends at the bound: the login dialog comes back
// after a login, the buttons after a card request, and a later winners request goes out.
TEST_F(LateBuy, AnyRequestLeftUnansweredEndsAtTheBound)
{
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"login", [&] { f->Connect(); }, [&] { EXPECT_TRUE(logindialog->Visible()); }},
        {"card request", [&] { f->s1image->Click(); }, [&] {
             EXPECT_TRUE(f->s1image->Enabled());
             EXPECT_TRUE(f->tbimage->Visible());
             f->s1image->Click();
             EXPECT_EQ(NextRequest(), "PPL!S1");
             Answer("PPL!CARDRG1$A77%A$B" + Faces(1, 1) + "%B");
             EXPECT_EQ(Card(1).cardSerial, "77");
         }},
        {"winners", [&] { f->ShowLastGamesWinners1->Click(); }, [&] {
             f->ShowLastGamesWinners1->Click();
             EXPECT_EQ(NextRequest(), "PPL!GS000000##");
             Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
             EXPECT_TRUE(winners->Visible());
         }},
    };
    ToSales(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().ClearMessages();
        logindialog->Hide();
        c.ask();
        const int n = served;
        EXPECT_FALSE(NextRequest().empty());
        clock.Advance(29900);
        EXPECT_TRUE(f->RequestBusy || std::string(c.name) == "login");
        EXPECT_FALSE(Closed(n));
        clock.Advance(200);
        EXPECT_TRUE(WaitFor([&] { return Closed(n); }));
        EXPECT_FALSE(f->RequestBusy);
        EXPECT_EQ(f->status->Caption(), "The Bingo Host did not answer your request; please try again.");
        EXPECT_EQ(BoxesWith(GetText(1404)), 0);
        c.after();
    }
}

// A buy whose connection is refused is tried again every second until Buy is withdrawn: at the
// close of sales, at an early game start or when the player is logged off. Then it is given up
// and the player told that nothing was bought; with the host back nothing goes out late.
TEST_F(LateBuy, ABuyWhoseConnectionIsRefusedIsNeverSentOnceBuyIsWithdrawn)
{
    struct Case {
        const char* name;
        int seconds;
        std::function<void()> before;     // sales as they stand when Buy is pressed
        std::function<void()> withdraw;
    };
    const Case cases[] = {
        {"close of sales", 30, [] {}, [&] {
             At(5500);
             EXPECT_TRUE(f->Requests.Retry().Pending());
             At(6000);   // 24 seconds left
         }},
        {"early game start", 60, [] {}, [&] {
             At(3500);
             game.SendLine(Start());
             ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }));
         }},
        {"log-off", 60, [&] {
             f->tbimage->Click();
             EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
             Answer(BuyOk());
             ASSERT_TRUE(Card(1).bought);
             f->RightCard->Click();
         }, [&] {
             At(3500);
             game.SendLine(Status("000002", 55));
             ASSERT_TRUE(WaitFor([&] { return !f->LoggedIn; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().ClearMessages();
        logindialog->Hide();
        ToSales(c.seconds);
        c.before();
        const int accepted = request.Accepted();
        f->BasicClientSocket1->Port = std::to_string(RefusingPort());
        At(500);
        f->tbimage->Click();
        At(2500);
        EXPECT_GE(f->ConnectRetries, 1);
        c.withdraw();
        EXPECT_FALSE(f->Requests.Retry().Pending());
        EXPECT_FALSE(f->BasicClientSocket1->Connecting());
        ASSERT_TRUE(WaitFor([&] { return BoxesWith(kNotSent) == 1; }));
        EXPECT_FALSE(f->RequestBusy);
        // The host is back: nothing of the buy goes out, now or later.
        f->BasicClientSocket1->Port = request.PortText();
        At(45000);
        PumpEventsFor(30);
        EXPECT_EQ(request.Accepted(), accepted);
        EXPECT_EQ(BoxesWith(kNotSent), 1);
        EXPECT_EQ(f->Requests.HeldKind(), -1);
        f->CLEARALL();
        f->ResetWithoutCards();
        served = request.Accepted();
    }
}

// A buy still out when the player is logged off for a card of another game: its later yes is
// told in a box with the ticket and the balance, and nothing is left waiting for it.
TEST_F(LateBuy, ABuyConfirmedAfterTheLogOffIsToldInABox)
{
    ToSales(60);
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk());
    ASSERT_TRUE(Card(1).bought);
    f->RightCard->Click();
    BuyOut();
    App().ClearMessages();
    game.SendLine(Status("000002", 55));
    ASSERT_TRUE(WaitFor([&] { return !f->LoggedIn; }));
    EXPECT_TRUE(f->BuyAwaitingReply());   // the log-off does not drop the buy that is out
    Answer("PPL!LOGINOK000002.00000.00002$023.00%0$B" + Faces(4, 1) + "%B$C1001%C");
    ASSERT_EQ(BoxesContaining("after you were logged off"), 1) << AllBoxes();
    EXPECT_EQ(BoxesContaining("000002.00000.00002"), 1);
    EXPECT_EQ(BoxesContaining("23.00"), 1);
    EXPECT_FALSE(f->CardsPurchased);
    ExpectNothingHeld("after the log-off");
}
