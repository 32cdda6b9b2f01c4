// Whole games against a fake host on loopback, on the manual clock: the wait for buyers, the
// sales status, the countdown with its announcements, the ball machine, the reveal every period,
// the bingo, the game over with the winners, the post-game wait and the automatic login; and
// each way a game can go wrong.
#include "cardhost.h"

#include "dialogs/thanksmsg.h"
#include "dialogs/winnersbox.h"
#include "game/hostprotocol.h"
#include "hostlines.h"
#include "httpresponder.h"
#include "media/mediaplayer.h"
#include "modalbox.h"
#include "ui/eproundbtn.h"
#include "ui/grids.h"

#include <algorithm>
#include <functional>

namespace {
using hostlines::Code;
using hostlines::Codes;
using hostlines::Field;
using hostlines::Status;

class GameCycle : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        for (const char* n : {"lastcall", "nosales", "saleson", "starting", "Bingo", "B1", "B1a", "B2", "B2a"})
            WriteWav(dir.File("sounds/" + String(n) + ".wav"), 5);
        TMediaPlayer::ClearPlayHistory();
        f->WebServer = web.HostPort();
        web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%"});
    }

    // The game start line (a member, so that it, not the windows' Start, is what the tests see).
    template <class... Args>
    static std::string Start(const Args&... args)
    {
        return hostlines::Start(args...);
    }
    // A buy answered with the card of faces 1.. as serial 1000.
    static std::string BuyOk(const std::string& ticket, const std::string& balance = "24.00")
    {
        return hostlines::BuyOk(ticket, Faces(4), "1000", balance);
    }

    // Moves the manual clock on in half seconds until condition holds; the time it took (ms),
    // or -1 when it did not hold within limitMs.
    int64_t Until(const std::function<bool()>& condition, int64_t limitMs = 120000)
    {
        for (int64_t t = 0; t <= limitMs; t += 500) {
            if (condition())
                return t;
            clock.Advance(500);
        }
        return -1;
    }
    void Ticks(int n) { clock.Advance(1000LL * n); }

    // Logged in, moved to the game channel, sales opened by the first status line.
    void ToSales(int seconds, const std::string& number = "000001") { EnterSales(Status(number, seconds)); }
    void Buy(const std::string& ticket = "000001.00000.00001", const std::string& balance = "24.00")
    {
        f->tbimage->Click();
        EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        Answer(BuyOk(ticket, balance));
        ASSERT_TRUE(f->CardBought);
    }
    // Sends the game start at the tick that leaves fewer than five seconds.
    void StartAfterCountdown(const std::string& line)
    {
        ASSERT_GE(Until([&] { return !f->CountdownOn; }), 0);
        game.SendLine(line);
        ASSERT_TRUE(WaitFor([&] { return f->GameRunning || f->PostGameWait; }));
    }
    static bool Asked(const String& name)
    {
        const auto& h = TMediaPlayer::PlayHistory();
        if (std::any_of(h.begin(), h.end(), [&](const String& s) { return s == name; }))
            return true;
        for (int i = 0; i < Form1->soundque->Items.Count(); ++i)
            if (Form1->soundque->Items[i] == name)
                return true;
        return false;
    }
    static int CountAsked(const String& name)
    {
        const auto& h = TMediaPlayer::PlayHistory();
        int n = static_cast<int>(std::count(h.begin(), h.end(), name));
        for (int i = 0; i < Form1->soundque->Items.Count(); ++i)
            n += Form1->soundque->Items[i] == name;
        return n;
    }
    bool Marked(int ball) { return Card(1).IsNumberCalled((ball - 1) / 15, ball - 15 * ((ball - 1) / 15)) > 0; }

    // The rest of a game that has started, played out: its end with the winners of its number,
    // the post-game wait and the automatic login, which completes, and the next countdown runs.
    void PlayToTheNextLogin(const std::string& number = "000001")
    {
        ASSERT_GE(Until([&] { return !f->GameRunning; }, 300000), 0);
        EXPECT_EQ(f->status->Caption(), GetText(1304));
        EXPECT_TRUE(f->PostGameWait);
        EXPECT_FALSE(f->LoggedIn);
        EXPECT_TRUE(f->ConnecttoGame1->Enabled());
        EXPECT_EQ(NextRequest(), WinnersLine(number));
        Answer("PPL!LOGINOK$110.00%1$2Ann%2$3Thanks%3");
        EXPECT_TRUE(WaitFor([] { return winners->Visible(); }));
        const size_t logins = web.Requests().size();
        ASSERT_GE(Until([&] { return !f->PostGameWait; }), 0);
        EXPECT_EQ(web.Requests().size(), logins + 1);
        const int waits = wait.Accepted();
        Serve("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#", LoginOk());
        Serve("PPL!S6", TenSlots("2000"));
        EXPECT_TRUE(WaitFor([&] { return f->status->Caption() == GetText(1312) && !f->RequestBusy; }));
        EXPECT_TRUE(WaitFor([&] { return wait.Accepted() == waits + 1; }));
        EXPECT_TRUE(f->LoggedIn);
        EXPECT_TRUE(f->Timer1->Enabled());
        EXPECT_TRUE(f->tbimage->Enabled());
        EXPECT_EQ(f->SecondsToStart, 120);
        Ticks(1);
        EXPECT_EQ(f->SecondsToStart, 119);
    }
    // The game start at the end of the countdown: its first call marks the bought card, and the
    // game is played to the next login.
    void PlayTheBoughtCard()
    {
        StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "3", "4"));
        ASSERT_TRUE(f->GameRunning);
        ASSERT_GE(Until([&] { return f->CallIndex == 1; }), 0);
        EXPECT_TRUE(Marked(1));
        PlayToTheNextLogin();
        served = request.Accepted();
    }
    int ErrorBoxes() const
    {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.IsError;
        return n;
    }
    // The web login's reply with the picture and file hosts and the pictures it names.
    void WebLoginNames(const std::string& hosts, const std::string& adspace2 = "logo.gif")
    {
        web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%imageurl:" + hosts + "%files:" + hosts +
            "%logo:logo.gif%adspace2:" + adspace2 + "%winnergif:winnerbox.gif%"});
    }

    HttpResponder web;
};
}

TEST_F(GameCycle, AWholeGameFromTheWaitForBuyersToTheNextAutomaticLogin)
{
    f->SoundOn = "TRUE";
    LogInWithSlots();
    ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
    // Waiting lines only show the host is there; the buy signal moves to the game channel.
    wait.SendLine("PPLACKWAT");
    PumpEventsFor(20);
    EXPECT_TRUE(f->OnWaitingChannel);
    wait.SendLine("PPLACKBUY");   // no digit: nothing moves
    PumpEventsFor(20);
    EXPECT_TRUE(f->OnWaitingChannel);
    EXPECT_EQ(game.Accepted(), 0);
    App().ClearMessages();
    wait.SendLine("PPLACKBUY1");
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
    EXPECT_FALSE(f->OnWaitingChannel);
    EXPECT_TRUE(WaitFor([&] { return !f->BasicClientSocket4->Socket()->Connected(); }));

    // The first status line opens sales; a second one updates only what it carries.
    game.SendLine(Status("000001", 50));
    ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    EXPECT_EQ(f->SecondsToStart, 50);
    EXPECT_TRUE(f->BuyAllowed);
    EXPECT_TRUE(f->GridPanel1->Visible());
    EXPECT_TRUE(f->Panel18->Visible());
    EXPECT_EQ(f->Jackpot->Caption(), "$ 100.00");
    EXPECT_EQ(f->lplayers->Caption(), "3");
    EXPECT_TRUE(Asked("sounds\\saleson.wav"));
    game.SendLine("PPLGS$0A%0$8000001%8$7A01000001%7$2111.00%2$35%3$4999%4");
    ASSERT_TRUE(WaitFor([&] { return f->lplayers->Caption() == "5"; }));
    EXPECT_EQ(f->Jackpot->Caption(), "$ 111.00");
    EXPECT_EQ(f->SecondsToStart, 50);
    Buy();

    // The countdown: its display, the two announcements and buying closed in two steps.
    Ticks(5);
    EXPECT_EQ(f->CallField->Caption(), "0:45");
    EXPECT_FALSE(Asked("sounds\\lastcall.wav"));
    Ticks(1);
    EXPECT_TRUE(Asked("sounds\\lastcall.wav"));
    Ticks(9);   // 35
    EXPECT_TRUE(f->CardCountAllowed);
    Ticks(1);   // 34
    EXPECT_FALSE(f->CardCountAllowed);
    EXPECT_FALSE(f->s1image->Visible());
    EXPECT_TRUE(f->BuyAllowed);
    Ticks(4);   // 30
    EXPECT_TRUE(Asked("sounds\\nosales.wav"));
    Ticks(5);   // 25
    EXPECT_TRUE(f->BuyAllowed);
    f->RequestBusy = true;
    Ticks(1);   // 24
    EXPECT_FALSE(f->BuyAllowed);
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_FALSE(f->tbimage->Visible());
    Ticks(19);  // 5
    EXPECT_EQ(f->CallField->Caption(), "0:05");
    EXPECT_FALSE(f->Panel7->Visible());
    Ticks(1);   // 4: the ball machine
    EXPECT_TRUE(f->Panel7->Visible());
    EXPECT_TRUE(f->Ani2Panel->Visible());
    EXPECT_EQ(f->status->Caption(), GetText(1306));
    EXPECT_FALSE(f->CountdownOn);
    EXPECT_TRUE(f->Timer1->Enabled());
    Ticks(3);
    EXPECT_EQ(f->CallField->Caption(), "0:05");

    // The game start: the whole game, and the game channel closed for it. The fourth call
    // repeats the third and is passed without stopping the reveal.
    const std::string calls = Codes({1, 2, 17, 17, 33, 48, 64, 3, 4, 5, 6, 7});
    game.SendLine(Start("000001", calls, "9", "11"));
    ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }));
    EXPECT_TRUE(WaitFor([&] { return !f->BasicClientSocket3->Socket()->Connected(); }));
    EXPECT_EQ(f->CallField->Caption(), "0");
    EXPECT_EQ(f->calllabel->Caption(), GetText(1400));
    EXPECT_EQ(f->Jackpot->Caption(), "$90.00");
    EXPECT_TRUE(f->board->Visible());
    EXPECT_TRUE(Asked("sounds\\starting.wav"));

    // The first ball on the tenth tick, its call and marks two and a half seconds later.
    const int64_t first = Until([&] { return f->LastBall == 1; });
    EXPECT_GT(first, 9000);
    EXPECT_LE(first, 10000);
    EXPECT_TRUE(f->Image10->Visible());
    EXPECT_EQ(f->CallSound, "B1");
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(Until([&] { return f->CallIndex == 1; }), 2500);
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(f->Image10->Visible());
    EXPECT_TRUE(f->Image10a->Visible());
    EXPECT_EQ(f->Label5->Caption(), "B");
    EXPECT_EQ(f->Label8->Caption(), "1");
    EXPECT_EQ(f->CallField->Caption(), "1");
    EXPECT_EQ(f->rec1->Caption(), "B1");
    EXPECT_EQ(f->rec2->Caption(), ".");
    EXPECT_TRUE(Asked("sounds\\B1.wav"));
    EXPECT_TRUE(WaitFor([] { return Asked("sounds\\B1a.wav"); }));
    // Each later ball nine ticks after the one before.
    EXPECT_EQ(Until([&] { return f->LastBall == 2; }), 6500);
    EXPECT_EQ(Until([&] { return f->LastBall == 17; }), 9000);
    // The repeated code is passed at once on the next step, the one after it shows its ball.
    EXPECT_EQ(Until([&] { return f->CallIndex == 4; }), 9000);
    EXPECT_FALSE(f->balltimer->Enabled());
    EXPECT_EQ(Until([&] { return f->LastBall == 33; }), 9000);
    Until([&] { return f->CallIndex == 7; });
    EXPECT_EQ(f->rec1->Caption(), "O64");
    EXPECT_EQ(f->rec2->Caption(), "G48");
    EXPECT_EQ(f->rec3->Caption(), "N33");
    EXPECT_EQ(f->rec4->Caption(), "I17");
    EXPECT_EQ(f->rec5->Caption(), "I17");
    for (int b : {1, 2, 17, 33, 48, 64})
        EXPECT_TRUE(Marked(b)) << b;
    EXPECT_FALSE(Marked(3));

    // The bingo at its index with one shout, however often it is called.
    ASSERT_GE(Until([&] { return f->CallIndex == 9; }), 0);
    EXPECT_TRUE(f->BingoSoundPending);
    const int64_t bingo = Until([&] { return !f->BingoSoundPending; });
    EXPECT_GT(bingo, 6000);
    EXPECT_EQ(f->status->Caption(), GetText(1316));
    EXPECT_TRUE(f->BingoGIF->Visible());
    f->HandleHostMessage(hmBingo, "PPLGS$0E%0");
    PumpEventsFor(50);
    EXPECT_EQ(CountAsked("sounds\\Bingo.wav"), 1);

    // Thirty ticks later the game is over and the winners of its number are asked for (the
    // bingo line between two ticks started the thirty again).
    const int64_t over = Until([&] { return !f->GameRunning; });
    EXPECT_EQ(over, 31000);
    EXPECT_EQ(f->status->Caption(), GetText(1304));
    EXPECT_EQ(f->GameNumber, "000000");
    EXPECT_TRUE(f->PostGameWait);
    EXPECT_TRUE(f->OnWaitingChannel);
    EXPECT_FALSE(f->CardBought);
    EXPECT_TRUE(f->ConnecttoGame1->Enabled());
    Serve(WinnersLine("000001"), "PPL!LOGINOK$1250.00%1$2Ann,Bob%2$3Thanks%3");
    EXPECT_TRUE(winners->Visible());

    // Thirty seconds on, the client logs in again by itself.
    const int64_t wait30 = Until([&] { return !f->PostGameWait; });
    EXPECT_GE(wait30, 29500);
    EXPECT_LE(wait30, 31000);
    EXPECT_EQ(web.Requests().size(), 1u);
    Serve("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#", LoginOk());
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_EQ(f->SecondsToStart, 120);
    EXPECT_EQ(f->CallField->Caption(), "0");
    EXPECT_EQ(f->Jackpot->Caption(), "$-.--");
    EXPECT_EQ(App().Messages().size(), 0u);
}

TEST_F(GameCycle, WithTheSoundOffEachBallComesTenTicksAfterTheOneBefore)
{
    f->OFF1Click(f);
    ToSales(20);
    Buy();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "3", "4"));
    const int64_t first = Until([&] { return f->LastBall == 1; });
    EXPECT_GT(first, 10000);
    EXPECT_LE(first, 11000);
    EXPECT_EQ(Until([&] { return f->LastBall == 2; }), 10000);
}

TEST_F(GameCycle, EqualBingoAndEndIndexesEndTheGameWithoutABingo)
{
    ToSales(20);
    Buy();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "2", "2"));
    ASSERT_GE(Until([&] { return !f->GameRunning; }), 0);
    EXPECT_TRUE(f->BingoSoundPending);
    EXPECT_EQ(NextRequest(), WinnersLine("000001"));
}

// A card whose faces hold numbers that are no ball never stops the game. The first buy is
// confirmed with faces beginning "~2" (76 and 0): refused where it arrives, nothing is bought;
// the card bought next is played. And a card in play that fails to take a call's mark all the
// same (as if its faces had reached it some other way) holds up nothing: every call is counted,
// the other cards take it, and the game reaches its end, its winners and the next login.
TEST_F(GameCycle, ACardWithNumbersOutsideOneToSeventyFivePlaysToTheEnd)
{
    ToSales(40);
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer("PPL!LOGINOK000001.00000.00001$024.00%0$B~2" + Faces(4).substr(2) + "%B$C1000%C");
    EXPECT_FALSE(f->CardBought);
    EXPECT_FALSE(Card(1).bought);
    EXPECT_EQ(ErrorBoxes(), 0);
    Buy("000001.00000.00002", "23.00");
    BingoCard& broken = Card(2);
    broken.bought = true;
    broken.ticketCode = "000001.00000.00003";
    broken.cellText[1](0, 0) = "76";

    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4, 5}), "4", "5"));
    ASSERT_TRUE(f->GameRunning);
    ASSERT_GE(Until([&] { return f->CallIndex == 1; }), 0);
    EXPECT_EQ(f->CallField->Caption(), "1");
    EXPECT_EQ(f->rec1->Caption(), "B1");
    EXPECT_TRUE(Marked(1));
    for (int k = 3; k <= f->CardsInPlay; ++k)
        EXPECT_GT(Card(k).IsNumberCalled(0, 1), 0) << k;
    EXPECT_GE(ErrorBoxes(), 1);
    EXPECT_EQ(App().LastError(), "Range check error");
    ASSERT_GE(Until([&] { return f->CallIndex == 4; }), 0);
    EXPECT_EQ(f->CallField->Caption(), "4");
    ASSERT_GE(Until([&] { return !f->BingoSoundPending; }), 0);
    EXPECT_EQ(f->status->Caption(), GetText(1316));
    PlayToTheNextLogin();
}

TEST_F(GameCycle, NoBoughtCardLogsOffAtFiveToFour)
{
    ToSales(8);
    Ticks(3);
    EXPECT_EQ(f->CallField->Caption(), "0:05");
    EXPECT_TRUE(f->LoggedIn);
    Ticks(1);
    EXPECT_FALSE(f->LoggedIn);
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_TRUE(logindialog->Visible());
    EXPECT_EQ(f->status->Caption(), GetText(1302));
    EXPECT_TRUE(f->ConnecttoGame1->Enabled());
    EXPECT_FALSE(f->GameRunning);
    EXPECT_FALSE(f->PostGameWait);
    EXPECT_FALSE(f->GridPanel1->Visible());
    // No automatic login follows.
    Ticks(60);
    EXPECT_EQ(web.Requests().size(), 0u);
}

TEST_F(GameCycle, CardsOfAnotherGameLogOffWithTheMessage)
{
    const String message =
        "Your Bingo Cards were entered into the previous game. Please Reconnect to join the next game";
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "game start" : "sales status");
        ToSales(60);
        Buy();
        App().ClearMessages();
        logindialog->Hide();
        game.SendLine(atStart ? Start("000002", Codes({1, 2}), "1", "2") : Status("000002", 60));
        ASSERT_TRUE(WaitFor([&] { return !f->LoggedIn; }));
        EXPECT_EQ(BoxesWith(message), 1);
        EXPECT_TRUE(logindialog->Visible());
        EXPECT_FALSE(f->GameRunning);
        EXPECT_FALSE(f->CardBought);
        EXPECT_FALSE(f->Timer1->Enabled());
        EXPECT_TRUE(f->ConnecttoGame1->Enabled());
        PumpEventsFor(20);
    }
}

TEST_F(GameCycle, MissingCallDataShowsTheBoxOnceAndEndsTheGameWithoutWinners)
{
    ToSales(20);
    Buy();
    const String box = "Call information for this game not received successfully - Press Ok to Terminate Game";
    // The box is held open for a minute: no step of the game runs meanwhile.
    int shown = 0;
    ScopedAnswerer answer([&](const MessageRecord& m) {
        if (m.Text == box) {
            ++shown;
            KeepOpenFor(clock, 60000, 500);
            EXPECT_TRUE(f->GameRunning);
        }
        return AnswerAtOnce(m);
    });
    StartAfterCountdown(Start("000001", "", "5", "10"));
    const int accepted = request.Accepted();
    const int games = game.Accepted();
    ASSERT_GE(Until([&] { return !f->GameRunning; }), 0);
    EXPECT_EQ(shown, 1);
    // The silence watch reopened no channel under the box: the next game's lines cannot log
    // the player off before the box's game has ended.
    EXPECT_EQ(game.Accepted(), games);
    EXPECT_EQ(wait.Accepted(), 1);
    EXPECT_EQ(f->status->Caption(), GetText(1301));
    EXPECT_TRUE(f->PostGameWait);
    EXPECT_TRUE(f->Timer1->Enabled());
    Ticks(10);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(request.Accepted(), accepted);   // no winners request
    // The post-game wait and the automatic login follow as after a played game, thirty
    // seconds after the OK however long the box stayed open.
    const int64_t rest = Until([&] { return !f->PostGameWait; });
    EXPECT_GE(rest, 19000);
    EXPECT_LE(rest, 21000);
    EXPECT_EQ(web.Requests().size(), 1u);
    Serve("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#", LoginOk());
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_TRUE(f->Timer1->Enabled());
}

TEST_F(GameCycle, CreditsUsedUpLogOffShowTheCreditsWindowAndNeverLogInAgain)
{
    ToSales(20);
    Buy("000001.00000.00001", "0.00");
    StartAfterCountdown(Start("000001", Codes({1, 2, 3}), "5", "2"));
    ASSERT_GE(Until([&] { return !f->GameRunning; }), 0);
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_FALSE(f->PostGameWait);
    EXPECT_FALSE(f->LoggedIn);
    EXPECT_EQ(f->status->Caption(), GetText(1302));
    EXPECT_TRUE(marketdialog->Visible());
    EXPECT_EQ(NextRequest(), WinnersLine("000001"));
    Answer("PPL!LOGINOK$10.00%1$2%2$3%3");

    // The next login is the player's own, and no second one follows it by itself.
    LogIn();
    EXPECT_TRUE(f->Timer1->Enabled());
    Ticks(60);
    EXPECT_EQ(web.Requests().size(), 0u);
}

TEST_F(GameCycle, AGameStartDuringTheCountdownEndsTheCountdown)
{
    ToSales(60);
    Buy();
    Ticks(5);
    game.SendLine(Start("000001", Codes({1, 2, 3, 4, 5, 6, 7, 8}), "7", "8"));
    ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }));
    EXPECT_FALSE(f->CountdownOn);
    Ticks(60);
    EXPECT_TRUE(f->GameRunning);
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_GE(f->CallIndex, 5);
}

TEST_F(GameCycle, AMalformedGameStartShowsItsErrorAndEndsTheGame)
{
    struct Case {
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {Start("000001", Codes({1, 2, 3}), "2", "3", "A01"), "short pattern code"},
        {Start("000001", Codes({1, 2, 3}), "x2", "3"), "bingo index no number"},
        {Start("000001", Codes({1, 2, 3}), "2", ""), "end index empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToSales(20);
        Buy();
        App().ClearMessages();
        StartAfterCountdown(c.line);
        ASSERT_TRUE(WaitFor([&] { return !f->GameRunning; }));
        EXPECT_EQ(App().Messages().size(), 1u);
        EXPECT_EQ(f->status->Caption(), GetText(1301));
        EXPECT_TRUE(f->PostGameWait);
        EXPECT_FALSE(f->RevealRunning);
        // The wait ends in the automatic login as after any game.
        ASSERT_GE(Until([&] { return !f->PostGameWait; }), 0);
        PumpEventsFor(20);
        served = request.Accepted();
    }
}

TEST_F(GameCycle, CallsRunningOutOrAnEndPastThemEndTheGame)
{
    struct Case {
        const char* end;
        String calls;
    };
    for (const Case& c : {Case{"200", "3"}, Case{"-3", "0"}}) {
        SCOPED_TRACE(c.end);
        ToSales(20);
        Buy();
        StartAfterCountdown(Start("000001", Codes({1, 2, 3}), "100", c.end));
        ASSERT_GE(Until([&] { return !f->GameRunning; }, 60000), 0);
        EXPECT_EQ(f->status->Caption(), GetText(1304));
        EXPECT_EQ(f->CallField->Caption(), c.calls);
        EXPECT_EQ(NextRequest(), WinnersLine("000001"));
        Answer("PPL!LOGINOK$10.00%1$2%2$3%3");
        ASSERT_GE(Until([&] { return !f->PostGameWait; }), 0);
        PumpEventsFor(20);
        served = request.Accepted();
    }
}

TEST_F(GameCycle, JackpotTableGivesEachCallItsText)
{
    LogIn("PPL!LOGINOK$A1%A$BPlayer123%B$025.00%0$1A11000001%1$5120%5$CSA:500.00]F:2]FA:250.00]V1:5000.00]%C");
    Serve("PPL!S6", TenSlots("1000"));
    ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
    wait.SendLine("PPLACKBUY1");
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
    PumpEventsFor(20);
    game.SendLine(Status("000001", 20, "A11000001"));
    ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    Buy();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3}), "9", "9", "A11000001"));
    ASSERT_GE(Until([&] { return f->CallIndex == 1; }), 0);
    EXPECT_EQ(f->Jackpot->Caption(), "$ 5000.00");
    ASSERT_GE(Until([&] { return f->CallIndex == 2; }), 0);
    EXPECT_EQ(f->Jackpot->Caption(), "$ 250.00");
}

TEST_F(GameCycle, ASilentGameChannelIsReopenedButAcknowledgementsKeepItAndTheCards)
{
    ToSales(200);
    Buy();
    // Acknowledgements every ten seconds: the channel stays, nothing is logged off.
    for (int i = 0; i < 6; ++i) {
        game.SendLine("PPLACKWAT");
        PumpEventsFor(10);
        Ticks(10);
    }
    EXPECT_EQ(game.Accepted(), 1);
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_TRUE(f->CardBought);
    EXPECT_EQ(App().Messages().size(), 0u);
    // Then silence (ten seconds of it have passed): closed and opened again after 36 to 45.
    const int64_t t = 10000 + Until([&] { return game.Accepted() == 2; }, 60000);
    EXPECT_GT(t, 35000);
    EXPECT_LE(t, 46000);
    EXPECT_TRUE(f->CardBought);
}

// A pattern picture that cannot be loaded or fetched is reported, and the game is played: the
// bingo is announced, the game ends with its winners, and the automatic login follows.
TEST_F(GameCycle, APatternPictureThatCannotBeShownNeverStopsTheGame)
{
    const std::string refused = "127.0.0.1:" + std::to_string(RefusingPort());
    struct Case {
        const char* picture;
        const char* why;
        int errorBoxes;     // the default error box: a file that is no picture, reported once
        int unableBoxes;    // the fetcher's message: once, at the game start; the bingo does
                            // not ask again for a picture whose fetch failed since the login
    };
    const Case cases[] = {
        {"broken.gif", "a damaged picture", 1, 0},
        {"defaults.cfg", "the settings file", 1, 0},
        {"nopattern.gif", "missing, its host refusing connections", 0, 1},
    };
    dir.Write("broken.gif", String("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13) + "cut short");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // With the files host down the grid of the pattern cannot come either: sales still open.
        const bool hostDown = String(c.picture) == "nopattern.gif";
        if (hostDown) {
            DeleteFile(dir.File("pat01.gif"));
            f->FilesHost = refused;
            WebLoginNames(refused);
        }
        ToSales(20);
        if (hostDown) {
            EXPECT_EQ(f->anigrid1->Picture.FileName(), "NAgrid.gif");
        }
        Buy();
        App().ClearMessages();
        StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "2", "3", "A01000001", 'B', c.picture));
        EXPECT_TRUE(f->GameRunning);
        EXPECT_TRUE(f->RevealRunning);
        ASSERT_GE(Until([&] { return !f->BingoSoundPending; }), 0);
        EXPECT_EQ(f->CallIndex, 3);
        EXPECT_EQ(f->status->Caption(), GetText(1316));
        EXPECT_TRUE(f->BingoGIF->Visible());
        PlayToTheNextLogin();
        EXPECT_EQ(ErrorBoxes(), c.errorBoxes) << App().LastError();
        EXPECT_EQ(BoxesWith("Unable to Receive Image File: " + String(c.picture)), c.unableBoxes);
        EXPECT_EQ(BoxesWith("Call information for this game not received successfully - Press Ok to Terminate Game"), 0);
        served = request.Accepted();
    }
}

// The second advertising space's host is down when the game ends: the game still ends whole,
// the game channel stays closed through the post-game wait, and the next login completes
// although it asks the same host again.
TEST_F(GameCycle, AnAdvertisingHostDownAtTheEndLeavesTheGameEndWhole)
{
    ToSales(20);
    Buy();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "2", "3"));
    const std::string refused = "127.0.0.1:" + std::to_string(RefusingPort());
    f->ImageHost = refused;
    f->AdSpace2Picture() = "ad.gif";
    WebLoginNames(refused, "ad.gif");
    const int games = game.Accepted();
    App().ClearMessages();
    PlayToTheNextLogin();
    EXPECT_EQ(game.Accepted(), games);
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_EQ(ErrorBoxes(), 0) << App().LastError();
}

// With "logo.gif" gone from the program folder the places that show it stay empty, and the game
// is played through its bingo to the next login.
TEST_F(GameCycle, WithTheLogoPictureGoneTheGameIsPlayedToTheNextLogin)
{
    ToSales(20);
    Buy();
    DeleteFile(dir.File("logo.gif"));
    App().ClearMessages();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4}), "2", "3"));
    ASSERT_GE(Until([&] { return !f->BingoSoundPending; }), 0);
    EXPECT_EQ(f->CallIndex, 3);
    EXPECT_TRUE(f->BingoGIF->Visible());
    EXPECT_EQ(f->BingoGIF->Picture.FileName(), "bingo.gif");
    PlayToTheNextLogin();
    EXPECT_EQ(ErrorBoxes(), 0) << App().LastError();
}

// The countdown ran out while the client still waited for buyers to be taken: the log-off
// closes the waiting channel (and a retry that is waiting to reopen it), and no buy signal or
// game start moves the logged-off client into a game.
TEST_F(GameCycle, ALogOffOnTheWaitingChannelLeavesNoWayIntoTheGame)
{
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "waiting channel refused" : "waiting channel open");
        LineServer waiting;
        f->BasicClientSocket4->Port = refusing ? std::to_string(RefusingPort()) : waiting.PortText();
        App().ClearMessages();
        logindialog->Hide();
        LogIn("PPL!LOGINOK$A1%A$BPlayer123%B$025.00%0$1A01000001%1$56%5");
        Serve("PPL!S6", TenSlots("1000"));
        if (refusing) {
            ASSERT_TRUE(WaitFor([&] { return f->RetryDelay4.Pending(); }));
        } else {
            ASSERT_TRUE(WaitFor([&] { return waiting.Accepted() == 1 && f->BasicClientSocket4->Socket()->Connected(); }));
        }
        Ticks(1);
        EXPECT_TRUE(f->LoggedIn);
        Ticks(1);   // 4 seconds left, no card bought
        EXPECT_FALSE(f->LoggedIn);
        EXPECT_TRUE(logindialog->Visible());
        EXPECT_FALSE(f->Timer1->Enabled());
        EXPECT_FALSE(f->BasicClientSocket4->Socket()->Connected());
        EXPECT_FALSE(f->RetryDelay4.Pending());
        if (!refusing) {
            EXPECT_TRUE(WaitFor([&] { return waiting.Last()->state() == QAbstractSocket::UnconnectedState; }));
            waiting.SendLine("PPLACKBUY1");
        }
        Ticks(10);
        EXPECT_EQ(f->ConnectRetries, 0);
        EXPECT_EQ(waiting.Accepted(), refusing ? 0 : 1);
        // A buy signal or a game start that still reaches the logged-off client moves nothing.
        f->HandleHostMessage(hmWaitOrStatus, "PPLACKBUY1");
        f->HandleHostMessage(hmGameStart, Start("000001", Codes({1, 2, 3}), "2", "3"));
        PumpEventsFor(50);
        EXPECT_EQ(game.Accepted(), 0);
        EXPECT_TRUE(f->OnWaitingChannel);
        EXPECT_FALSE(f->GameRunning);
        EXPECT_TRUE(f->ConnecttoGame1->Enabled());
        served = request.Accepted();
    }
    // The player's next login plays as before.
    f->BasicClientSocket4->Port = wait.PortText();
    ToSales(20);
    EXPECT_TRUE(f->BuyAllowed);
}

// A bingo that falls on the last call sent is announced before the game ends; a game of a single
// call is played, not ended as one whose call data is missing.
TEST_F(GameCycle, ABingoAtTheLastCallIsAnnouncedAndOneCallIsAGame)
{
    f->SoundOn = "TRUE";
    const String missing = "Call information for this game not received successfully - Press Ok to Terminate Game";
    struct Case {
        std::string calls;
        const char* bingo;
        bool announced;
        const char* revealed;
    };
    const Case cases[] = {
        {Codes({1, 2, 3}), "3", true, "3"},
        {Codes({1}), "1", true, "1"},
        {Codes({1}), "5", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.calls.size()) + " calls, bingo " + c.bingo);
        ToSales(20);
        Buy();
        App().ClearMessages();
        TMediaPlayer::ClearPlayHistory();
        StartAfterCountdown(Start("000001", c.calls, c.bingo, "75"));
        ASSERT_GE(Until([&] { return !f->GameRunning; }, 120000), 0);
        EXPECT_EQ(f->BingoSoundPending, !c.announced);
        if (c.announced) {
            EXPECT_TRUE(Asked("sounds\\Bingo.wav"));
        }
        EXPECT_EQ(f->CallField->Caption(), c.revealed);
        EXPECT_EQ(f->status->Caption(), GetText(1304));
        EXPECT_EQ(BoxesWith(missing), 0);
        EXPECT_EQ(NextRequest(), WinnersLine("000001"));
        Answer("PPL!LOGINOK$10.00%1$2%2$3%3");
        ASSERT_GE(Until([&] { return !f->PostGameWait; }), 0);
        PumpEventsFor(20);
        served = request.Accepted();
    }
}

// The seconds to the start come from the host: a value the countdown cannot count down from is
// a range error that stops the line where a value that is no number would stop it.
TEST_F(GameCycle, CountdownValuesOutsideTheirRangeAreRefused)
{
    LogInWithSlots();
    ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
    wait.SendLine("PPLACKBUY1");
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
    PumpEventsFor(20);
    const auto status = [](const std::string& seconds) {
        return "PPLGS" + Field('0', "A") + Field('8', "000001") + Field('7', "A01000001") + Field('2', "100.00") +
            Field('3', "3") + Field('4', seconds);
    };
    for (const char* seconds : {"-2147483648", "2147483647", "86401", "-86401"}) {
        SCOPED_TRACE(seconds);
        App().ClearMessages();
        game.SendLine(status(seconds));
        ASSERT_TRUE(WaitFor([] { return !App().Messages().empty(); }));
        EXPECT_EQ(App().LastError(), "Range check error");
        EXPECT_FALSE(f->SalesStatusSeen);
        EXPECT_EQ(f->SecondsToStart, 120);
    }
    Ticks(2);
    EXPECT_EQ(f->SecondsToStart, 118);
    App().ClearMessages();
    game.SendLine(status("86400"));
    ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    EXPECT_EQ(f->SecondsToStart, 86400);
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(GameCycle, ALoginWhoseCountdownIsOutOfRangeStartsNoCountdown)
{
    LogIn("PPL!LOGINOK$A1%A$BPlayer123%B$025.00%0$1A01000001%1$5-2147483648%5");
    EXPECT_TRUE(WaitFor([] { return App().LastError() == "Range check error"; }));
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_FALSE(f->CountdownOn && f->LoggedIn);
    Ticks(5);
    EXPECT_EQ(wait.Accepted(), 0);
}

// The bingo and game-over lines of a game that has ended reach a client that waits for the next
// one (a host that ends its game for every client on the channel): during the sales with the
// card bought, and in the last seconds before the start. The coming game and its card stay; the
// start that follows plays the card in its game.
TEST_F(GameCycle, StrayBingoAndGameOverLinesLeaveTheBoughtCardToItsGame)
{
    struct Case {
        std::vector<std::string> lines;
        bool ready;   // sent after the countdown has shown the ball machine
        const char* why;
    };
    const Case cases[] = {
        {{"PPLGS$0D%0"}, false, "game over during the sales"},
        {{"PPLGS$0E%0"}, false, "bingo during the sales"},
        {{"PPLGS$0E%0", "PPLGS$0D%0"}, true, "bingo and game over before the start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToSales(20);
        Buy();
        if (c.ready) {
            ASSERT_GE(Until([&] { return !f->CountdownOn; }), 0);
        }
        const int requests = request.Accepted();
        for (const std::string& l : c.lines)
            game.SendLine(l);
        PumpEventsFor(50);
        Ticks(1);
        EXPECT_EQ(request.Accepted(), requests) << "no winners of a game not played";
        EXPECT_TRUE(f->CardBought);
        EXPECT_TRUE(Card(1).bought);
        EXPECT_TRUE(f->LoggedIn);
        EXPECT_TRUE(f->SalesStatusSeen);
        EXPECT_FALSE(f->OnWaitingChannel);
        EXPECT_FALSE(f->PostGameWait);
        EXPECT_FALSE(f->GameRunning);
        EXPECT_TRUE(f->BasicClientSocket3->Socket()->Connected());
        EXPECT_EQ(f->GameNumber, "000001");
        EXPECT_NE(f->status->Caption(), GetText(1304));
        // The start still comes to the bought card, and its calls mark it.
        PlayTheBoughtCard();
    }
}

// The host ends the waiting or the game channel while the client still listens on it: it is
// opened again after the retry pause, not after the silence watch's 36 to 45 seconds, so the
// game start that comes next reaches the bought card.
TEST_F(GameCycle, AChannelTheHostClosesIsOpenedAgainAndTheStartArrives)
{
    struct Case {
        int channel;
        bool ready;
        const char* why;
    };
    const Case cases[] = {
        {4, false, "waiting channel, before the buyers are taken"},
        {3, false, "game channel, during the sales"},
        {3, true, "game channel, in the last seconds before the start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int waits = wait.Accepted();
        const int games = game.Accepted();
        if (c.channel == 4) {
            LogInWithSlots();
            ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == waits + 1 && f->BasicClientSocket4->Socket()->Connected(); }));
            wait.CloseLast();
            EXPECT_TRUE(WaitFor([&] { return !f->BasicClientSocket4->Socket()->Connected(); }));
            const int64_t t = Until([&] { return wait.Accepted() == waits + 2; }, 5000);
            EXPECT_GE(t, 500);
            EXPECT_LE(t, 1500);
            EXPECT_TRUE(WaitFor([&] { return f->BasicClientSocket4->Socket()->Connected(); }));
            EXPECT_EQ(f->ConnectRetries, 0);
            wait.SendLine("PPLACKBUY1");
            ASSERT_TRUE(WaitFor([&] { return game.Accepted() == games + 1; }));
            PumpEventsFor(20);
            game.SendLine(Status("000001", 20));
            ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
            Buy();
        } else {
            ToSales(20);
            Buy();
            if (c.ready) {
                ASSERT_GE(Until([&] { return !f->CountdownOn; }), 0);
            }
            game.CloseLast();
            EXPECT_TRUE(WaitFor([&] { return !f->BasicClientSocket3->Socket()->Connected(); }));
            // The lost connection counts and shows like a failed attempt, until the next stands.
            EXPECT_TRUE(WaitFor([&] { return f->ConnectRetries == 1; }));
            EXPECT_EQ(f->ProgressBar1->Position(), 1);
            const int64_t t = Until([&] { return game.Accepted() == games + 2; }, 5000);
            EXPECT_GE(t, 500);
            EXPECT_LE(t, 1500);
            EXPECT_TRUE(WaitFor([&] { return f->BasicClientSocket3->Socket()->Connected(); }));
            EXPECT_EQ(f->ConnectRetries, 0);
            EXPECT_EQ(f->ProgressBar1->Position(), 0);
            // A second status of the same game changes nothing of the sales.
            game.SendLine(Status("000001", 15));
            PumpEventsFor(20);
        }
        EXPECT_TRUE(f->CardBought);
        PlayTheBoughtCard();
    }
}

// A host that ends the game channel right behind the game start: the game runs without it, and
// nothing opens it again before the game is over.
TEST_F(GameCycle, AGameChannelClosedBehindTheStartStaysClosedForTheGame)
{
    ToSales(20);
    Buy();
    ASSERT_GE(Until([&] { return !f->CountdownOn; }), 0);
    const int games = game.Accepted();
    game.SendLine(Start("000001", Codes({1, 2, 3, 4}), "3", "4"));
    game.CloseLast();
    ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }));
    Ticks(13);
    PumpEventsFor(50);
    EXPECT_EQ(game.Accepted(), games);
    EXPECT_FALSE(f->RetryDelay3.Pending());
    EXPECT_EQ(f->CallIndex, 1);
    PlayToTheNextLogin();
    EXPECT_EQ(game.Accepted(), games);
}

// A start that comes while a game is being played is not a new game: the reveal goes on with
// the first game's calls over its marks, whatever the second start names.
TEST_F(GameCycle, ASecondGameStartWhileAGameRunsIsIgnored)
{
    ToSales(20);
    Buy();
    StartAfterCountdown(Start("000001", Codes({1, 2, 3, 4, 5, 6}), "5", "6"));
    ASSERT_GE(Until([&] { return f->CallIndex == 2; }), 0);
    for (const char* number : {"000001", "000002"}) {
        SCOPED_TRACE(number);
        App().ClearMessages();
        f->GameLineReceived(Start(number, Codes({40, 41, 42, 43, 44, 45}), "1", "2", "A01000001", 'C'));
        PumpEventsFor(20);
        EXPECT_TRUE(f->GameRunning);
        EXPECT_TRUE(f->LoggedIn);
        EXPECT_TRUE(f->CardBought);
        EXPECT_EQ(f->CallIndex, 2);
        EXPECT_EQ(f->GameNumber, "000001");
        EXPECT_EQ(f->CallSequence[2], Code(3));
        EXPECT_EQ(f->EndIndex, 6);
        EXPECT_TRUE(Marked(1));
        EXPECT_TRUE(Marked(2));
        EXPECT_TRUE(App().Messages().empty());
    }
    ASSERT_GE(Until([&] { return f->CallIndex == 3; }), 0);
    EXPECT_EQ(f->LastBall, 3);
    EXPECT_TRUE(Marked(3));
    PlayToTheNextLogin();
}

// The program stopped (or the machine suspended) during the countdown: the first tick after it
// counts every second that passed, takes each step that those seconds would have taken once and
// in order, and the countdown agrees with the host's again.
TEST_F(GameCycle, ATickAfterAStopTakesEveryStepTheMissedSecondsWouldHaveTaken)
{
    f->SoundOn = "TRUE";
    ToSales(50);
    Buy();
    Ticks(4);
    ASSERT_EQ(f->SecondsToStart, 46);
    f->RequestBusy = true;
    // 30 seconds stopped across the warning at 44, the card-count buttons below 35, the second
    // warning at 30 and the close of Buy below 25.
    clock.Skip(30000);
    clock.Advance(1);
    EXPECT_EQ(f->SecondsToStart, 16);
    EXPECT_EQ(f->CallField->Caption(), "0:16");
    EXPECT_EQ(CountAsked("sounds\\lastcall.wav"), 1);
    EXPECT_EQ(CountAsked("sounds\\nosales.wav"), 1);
    std::vector<String> asked = TMediaPlayer::PlayHistory();
    for (int i = 0; i < Form1->soundque->Items.Count(); ++i)
        asked.push_back(Form1->soundque->Items[i]);
    const auto lastCall = std::find(asked.begin(), asked.end(), "sounds\\lastcall.wav");
    const auto noSales = std::find(asked.begin(), asked.end(), "sounds\\nosales.wav");
    EXPECT_LT(lastCall, noSales) << "the warnings in the order of their seconds";
    EXPECT_FALSE(f->CardCountAllowed);
    EXPECT_FALSE(f->s1image->Visible());
    EXPECT_FALSE(f->BuyAllowed);
    EXPECT_FALSE(f->tbimage->Visible());
    EXPECT_FALSE(f->RequestBusy);
    // Ticks on time count one second each again.
    Ticks(1);
    EXPECT_EQ(f->SecondsToStart, 15);
    EXPECT_EQ(CountAsked("sounds\\lastcall.wav"), 1);

    // A stop across the last five seconds with a bought card: the ball machine, once.
    Ticks(7);
    ASSERT_EQ(f->SecondsToStart, 8);
    clock.Skip(10000);
    clock.Advance(1);
    EXPECT_FALSE(f->CountdownOn);
    EXPECT_EQ(f->SecondsToStart, 4) << "the countdown stops where the machine is shown";
    EXPECT_EQ(f->CallField->Caption(), "0:05");
    EXPECT_TRUE(f->Panel7->Visible());
    EXPECT_TRUE(f->Ani2Panel->Visible());
    EXPECT_EQ(f->status->Caption(), GetText(1306));
    EXPECT_TRUE(f->Timer1->Enabled());
    PlayTheBoughtCard();
}

// Without a bought card a stop across the last five seconds logs the player off, once: the
// seconds after the log-off count nothing.
TEST_F(GameCycle, AStopAcrossTheLastFiveSecondsWithoutACardLogsOffOnce)
{
    ToSales(20);
    Ticks(2);
    ASSERT_EQ(f->SecondsToStart, 18);
    clock.Skip(20000);
    clock.Advance(1);
    EXPECT_FALSE(f->LoggedIn);
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_EQ(f->SecondsToStart, 4);
    EXPECT_TRUE(logindialog->Visible());
    EXPECT_EQ(f->status->Caption(), GetText(1302));
    EXPECT_FALSE(f->GameRunning);
}
