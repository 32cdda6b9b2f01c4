// Buying against a fake host on loopback, on the manual clock, where the request channel is
// slow, dropped or refused: a press refused while another request is out, a buy whose answer
// comes after the player has asked for something else, a buy connection that ends without an
// answer, a request line longer than a connection takes, and a login success that lacks what
// its countdown needs.
#include "cardhost.h"

#include "dialogs/winnersbox.h"
#include "game/hostprotocol.h"
#include "hostlines.h"
#include "httpresponder.h"
#include "ui/eplabel.h"
#include "ui/eproundbtn.h"

namespace {
const char* const kWait = "Please wait: your card purchase is being confirmed.";
const char* const kCannotReconnect = "You cannot re-connect, you already have cards purchased for this game";

class Buying : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        f->FirstLogin = false;   // no news window or alias box in the way
        f->WebServer = web.HostPort();
        web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%"});
    }
    static std::string LoginWith(int seconds, const std::string& alias = "Player123")
    {
        return hostlines::LoginOk(alias, "25.00", seconds);
    }
    // A buy answered with the card of faces 50.. .
    static std::string BuyOk(const std::string& serial, const std::string& ticket = "000001.00000.00001")
    {
        return hostlines::BuyOk(ticket, Faces(4, 50), serial);
    }
    // Logged in with the ten slots (serials 1000 ..), sales open, the countdown at seconds.
    void ToSales(int seconds)
    {
        LogIn(LoginWith(seconds));
        Serve("PPL!S6", TenSlots("1000"));
        OpenSales();
    }
    void TicksUntil(const std::function<bool()>& condition)
    {
        for (int n = 0; n < 200 && !condition(); ++n)
            clock.Advance(1000);
        ASSERT_TRUE(condition());
    }
    // The buy line goes out for slot 1; the host holds its answer.
    void BuyOut()
    {
        f->tbimage->Click();
        ASSERT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        ASSERT_TRUE(f->BuyAwaitingReply());
    }
    bool RequestOpen() const { return f->BasicClientSocket1->Socket()->Connected(); }

    HttpResponder web;
};
}

// A press refused as busy while the winners request is still connecting changes nothing of what
// goes out: the winners are asked for, and their reply neither buys nor fills a slot.
TEST_F(Buying, APressRefusedDuringTheWinnersConnectionLeavesTheWinnersRequestAsItWas)
{
    struct Case {
        const char* name;
        int page;   // slot shown when the press comes
        TepEfRndBtn* TForm1::*button;
        int kind;
        int beeps;
    };
    const Case cases[] = {
        {"Buy on slot 2", 2, &TForm1::tbimage, rqBuy, 1},
        {"2 on slot 3", 3, &TForm1::s2image, rqTwoFaces, 0},
    };
    for (const Case& c : cases) {
        ToSales(120);
        f->tbimage->Click();
        Serve("PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT1000#!SKPlayer123#!NC4#!LAen#", BuyOk("1000"));
        ASSERT_TRUE(Card(1).bought) << c.name;
        for (int k = 1; k < c.page; ++k)
            f->RightCard->Click();
        ASSERT_EQ(f->CurrentCard, c.page);
        const String serial = Card(c.page).cardSerial;
        winners->Hide();
        const int beeps = App().BeepCount();
        // Both in one turn of the event loop: the winners connection has not stood yet.
        f->ShowLastGamesWinners1->Click();
        (f->*c.button)->Click();
        EXPECT_EQ(App().BeepCount(), beeps + c.beeps) << c.name;
        EXPECT_EQ(f->PendingRequest, c.kind) << c.name;
        EXPECT_EQ(NextRequest(), "PPL!GS000000##") << c.name;
        Answer("PPL!LOGINOK$15.00%1$2Ann,Bob%2$3Well done%3");
        EXPECT_TRUE(winners->Visible()) << c.name;
        EXPECT_EQ(winners->wc1->Caption(), "Ann") << c.name;
        // The bought slot keeps its ticket and faces; the slot on screen is as it was.
        EXPECT_EQ(Card(1).ticketCode, "000001.00000.00001") << c.name;
        EXPECT_EQ(Card(1).cellText[1](0, 0), IntToStr(1 + (50 - 1) % 75)) << c.name;
        EXPECT_EQ(Card(c.page).cardSerial, serial) << c.name;
        EXPECT_EQ(Card(c.page).cardCount, 4) << c.name;
        EXPECT_FALSE(Card(c.page).bought) << c.name;
        EXPECT_FALSE(f->RequestBusy) << c.name;
        EXPECT_EQ(f->f_credits->Caption(), "24.00") << c.name;
        // What the player presses now goes out for the slot on screen.
        (f->*c.button)->Click();
        const std::string line = NextRequest();
        if (c.kind == rqBuy) {
            EXPECT_EQ(line, "PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT" + serial + "#!SKPlayer123#!NC4#!LAen#");
            Answer(BuyOk(serial, "000001.00000.00002"));
            EXPECT_TRUE(Card(c.page).bought);
        } else {
            EXPECT_EQ(line, "PPL!S1");
            Answer("PPL!CARDRG1$A5555%A$B" + Faces(4, 30) + "%B");
            EXPECT_EQ(Card(c.page).cardSerial, "5555");
            EXPECT_EQ(Card(c.page).cardCount, 2);
        }
        EXPECT_EQ(Card(1).ticketCode, "000001.00000.00001") << c.name;
        f->CLEARALL();
        App().ClearMessages();
    }
}

// A confirmation that names another serial than the one asked for, or a slot that is bought
// already, never replaces the slot's ticket and faces.
TEST_F(Buying, AConfirmationForAnotherCardLeavesTheSlotAsItIs)
{
    ToSales(120);
    f->tbimage->Click();
    Serve("PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT1000#!SKPlayer123#!NC4#!LAen#", BuyOk("1007"));
    EXPECT_FALSE(Card(1).bought);
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_TRUE(f->ConnecttoGame1->Enabled());
    EXPECT_EQ(Card(1).cardSerial, "1000");
    EXPECT_EQ(Card(1).cellText[1](0, 0), IntToStr(1));
    EXPECT_EQ(f->f_credits->Caption(), "24.00");   // what the host says it charged
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_NE(App().Messages()[0].Text.find("another card"), String::npos);
    EXPECT_TRUE(f->tbimage->Visible());
    EXPECT_TRUE(f->tbimage->Enabled());
    EXPECT_FALSE(f->RequestBusy);

    // A second confirmation for the slot once it is bought.
    f->tbimage->Click();
    Serve("PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT1000#!SKPlayer123#!NC4#!LAen#", BuyOk("1000"));
    ASSERT_TRUE(Card(1).bought);
    f->Requests.LineSent(rqBuy, 1, "1000");   // as a host would answer a buy line sent twice
    f->RouteRequestReply(BuyOk("1000", "000001.99999.99999"));
    EXPECT_EQ(Card(1).ticketCode, "000001.00000.00001");
    EXPECT_EQ(f->cardid1->Caption(), "000001.00001");
}

// After the 25-second mark has cleared the busy flag, each way of reopening the request channel
// waits for the buy that is out: its answer is handled, the card is the player's, and the
// countdown goes on to the ball machine instead of logging the player off.
TEST_F(Buying, ABuyAnsweredAfterTheRequestChannelWasAskedForAgainStillBuysTheCard)
{
    struct Case {
        const char* name;
        std::function<void(TForm1*)> open;
        int beeps;           // at the opener
        int requestsAfter;   // further requests once the buy is answered
    };
    const Case cases[] = {
        {"Connect to Game", [](TForm1* f) {
             f->AskPassword = "FALSE";
             f->ConnecttoGame1->Click();
         }, 1, 0},
        {"winners menu", [](TForm1* f) { f->ShowLastGamesWinners1->Click(); }, 0, 1},
        {"login dialog's Connect", [](TForm1*) {
             logindialog->Hide();
             logindialog->Show();
             logindialog->CheckBox1->SetChecked(true);
             logindialog->Button1->Click();
         }, 0, 0},
    };
    for (const Case& c : cases) {
        ToSales(30);
        BuyOut();
        TicksUntil([&] { return f->SecondsToStart < 25; });
        EXPECT_FALSE(f->RequestBusy) << c.name;
        const int accepted = request.Accepted();
        const int beeps = App().BeepCount();
        App().ClearMessages();
        c.open(f);
        PumpEventsFor(20);
        EXPECT_EQ(App().BeepCount(), beeps + c.beeps) << c.name;
        EXPECT_EQ(f->status->Caption(), kWait) << c.name;
        EXPECT_TRUE(RequestOpen()) << c.name;
        EXPECT_EQ(request.Accepted(), accepted) << c.name;
        EXPECT_TRUE(App().Messages().empty()) << c.name << " " << (App().Messages().empty() ? "" : App().Messages()[0].Text);

        Answer(BuyOk("1000"));
        EXPECT_TRUE(Card(1).bought) << c.name;
        EXPECT_EQ(Card(1).ticketCode, "000001.00000.00001") << c.name;
        EXPECT_TRUE(f->CardsPurchased) << c.name;
        EXPECT_TRUE(f->CardBought) << c.name;
        if (c.requestsAfter) {
            EXPECT_EQ(NextRequest(), "PPL!GS000000##") << c.name;
            Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
            EXPECT_TRUE(winners->Visible()) << c.name;
        }
        PumpEventsFor(20);
        EXPECT_EQ(request.Accepted(), accepted + c.requestsAfter) << c.name;
        // The login asked for in the dialog meets the purchase: refused as after any buy.
        EXPECT_EQ(BoxesWith(kCannotReconnect), std::string(c.name) == "login dialog's Connect" ? 1 : 0) << c.name;

        TicksUntil([&] { return !f->CountdownOn; });
        EXPECT_TRUE(f->LoggedIn) << c.name;
        EXPECT_TRUE(f->Panel7->Visible()) << c.name;   // the ball machine
        EXPECT_TRUE(f->Timer1->Enabled()) << c.name;
        f->CLEARALL();
        f->CardBought = false;
        f->Panel7->Hide();
        winners->Hide();
    }
    EXPECT_EQ(web.Requests().size(), 1u);   // the dialog's web login; Connect to Game sent none
}

// The host takes a buy and ends its connection without an answer, or answers with a line that
// is none: the wait ends, the player is told, and the buttons and "Connect to Game" come back.
TEST_F(Buying, ABuyConnectionEndedWithoutAnAnswerEndsTheWait)
{
    struct Case {
        const char* name;
        std::function<void(LineServer&)> end;
    };
    const Case cases[] = {
        {"closed", [](LineServer& s) { s.CloseLast(); }},
        {"no reply", [](LineServer& s) { s.SendLine("HELLO"); }},
    };
    for (const Case& c : cases) {
        ToSales(120);
        BuyOut();
        EXPECT_FALSE(f->tbimage->Visible());
        const int beeps = App().BeepCount();
        App().ClearMessages();
        c.end(request);
        ASSERT_TRUE(WaitFor([&] { return !App().Messages().empty(); })) << c.name;
        ASSERT_EQ(App().Messages().size(), 1u) << c.name;
        EXPECT_NE(App().Messages()[0].Text.find("did not confirm your card purchase"), String::npos) << c.name;
        EXPECT_NE(App().Messages()[0].Text.find("balance"), String::npos) << c.name;
        EXPECT_EQ(f->status->Caption(), "Your card purchase was not confirmed.") << c.name;
        EXPECT_EQ(App().BeepCount(), beeps + 1) << c.name;
        EXPECT_FALSE(f->BuyAwaitingReply()) << c.name;
        EXPECT_FALSE(f->RequestBusy) << c.name;
        EXPECT_FALSE(Card(1).bought) << c.name;
        EXPECT_FALSE(f->CardsPurchased) << c.name;
        EXPECT_TRUE(f->tbimage->Visible()) << c.name;
        EXPECT_TRUE(f->tbimage->Enabled()) << c.name;
        EXPECT_TRUE(f->s1image->Visible()) << c.name;
        EXPECT_TRUE(f->s1image->Enabled()) << c.name;

        // "Connect to Game" is no longer refused.
        f->AskPassword = "TRUE";
        logindialog->Hide();
        f->ConnecttoGame1->Click();
        EXPECT_TRUE(logindialog->Visible()) << c.name;
        EXPECT_NE(f->status->Caption(), kWait) << c.name;
        logindialog->Hide();

        // And the card can be bought again.
        BuyOut();
        Answer(BuyOk("1000"));
        EXPECT_TRUE(Card(1).bought) << c.name;
        f->CLEARALL();
    }

    // A request held for the buy goes out when the buy's connection ends.
    ToSales(30);
    BuyOut();
    TicksUntil([&] { return f->SecondsToStart < 25; });
    f->ShowLastGamesWinners1->Click();
    EXPECT_EQ(f->status->Caption(), kWait);
    request.CloseLast();
    EXPECT_EQ(NextRequest(), "PPL!GS000000##");
    Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
    EXPECT_TRUE(winners->Visible());
    EXPECT_EQ(BoxesWith(GetText(1404)), 0);
}

// A request line that does not fit the connection's write buffer goes nowhere: the connection is
// given up, the player told, and the buttons (or the login dialog) come back.
TEST_F(Buying, ARequestLongerThanAConnectionTakesIsReportedAndNothingWaits)
{
    const std::string alias(1100, 'a');
    LogIn(LoginWith(120, alias));
    Serve("PPL!S6", TenSlots("1000"));
    OpenSales();
    ASSERT_EQ(f->Alias, alias);
    App().ClearMessages();
    f->tbimage->Click();
    ASSERT_TRUE(WaitFor([&] { return !App().Messages().empty(); }));
    EXPECT_NE(App().Messages()[0].Text.find("could not be sent"), String::npos);
    EXPECT_NE(App().Messages()[0].Text.find("Nothing was bought"), String::npos);
    EXPECT_EQ(f->status->Caption(), App().Messages()[0].Text);
    ASSERT_TRUE(WaitFor([&] { return request.Accepted() == served + 1; }));
    EXPECT_TRUE(WaitFor([&] { return request.Connection(served)->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(request.Received(served), "");
    ++served;
    EXPECT_FALSE(RequestOpen());
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->tbimage->Visible());
    EXPECT_TRUE(f->tbimage->Enabled());
    EXPECT_TRUE(f->s1image->Enabled());
    EXPECT_FALSE(Card(1).bought);
    // Card requests do not carry the alias and still go out.
    f->s1image->Click();
    Serve("PPL!S1", "PPL!CARDRG1$A77%A$B" + Faces(1) + "%B");
    EXPECT_EQ(Card(1).cardSerial, "77");

    // A login line too long for the connection: the login dialog comes back.
    App().ClearMessages();
    logindialog->Hide();
    f->UserName = std::string(1100, 'u');
    f->Connect();
    ASSERT_TRUE(WaitFor([&] { return !App().Messages().empty(); }));
    EXPECT_NE(App().Messages()[0].Text.find("could not be sent"), String::npos);
    EXPECT_TRUE(logindialog->Visible());
    EXPECT_EQ(request.Received(served), "");
}

// A login success that lacks its pattern code, or whose seconds or pattern cannot be read, does
// not leave the player half logged in: the login dialog comes back with the error, and nothing
// of the session starts. A complete one afterwards logs in.
TEST_F(Buying, ALoginSuccessThatCannotBeReadBringsTheLoginDialogBack)
{
    const std::string cases[] = {
        "PPL!LOGINOK",
        "PPL!LOGINOK$BPlayer123%B$025.00%0$5120%5",
        "PPL!LOGINOK$BPlayer123%B$025.00%0$1A01%1$5120%5",
        "PPL!LOGINOK$BPlayer123%B$025.00%0$1A01000001%1$5soon%5",
    };
    for (const std::string& reply : cases) {
        App().ClearMessages();
        logindialog->Hide();
        LogIn(reply);
        EXPECT_TRUE(logindialog->Visible()) << reply;
        EXPECT_FALSE(App().LastError().empty()) << reply;
        EXPECT_NE(f->status->Caption(), GetText(1310)) << reply;
        EXPECT_NE(f->status->Caption().find("Login failed"), String::npos) << reply;
        EXPECT_FALSE(f->LoggedIn) << reply;
        EXPECT_FALSE(f->Timer1->Enabled()) << reply;
        EXPECT_FALSE(f->RequestBusy) << reply;
    }
    PumpEventsFor(30);
    EXPECT_EQ(request.Accepted(), static_cast<int>(std::size(cases)));   // no slot request
    EXPECT_EQ(wait.Accepted(), 0);
    clock.Advance(5000);
    EXPECT_EQ(wait.Accepted(), 0);

    logindialog->Hide();
    App().ClearMessages();
    LogIn(LoginWith(120));
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_TRUE(f->Timer1->Enabled());
    EXPECT_FALSE(logindialog->Visible());
    EXPECT_EQ(f->status->Caption(), GetText(1312));
    EXPECT_TRUE(App().Messages().empty());
}
