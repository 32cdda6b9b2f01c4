// The replies of the request channel against a fake host on loopback: the login with its
// first-login steps, one slot and ten slots, the buy with every refusal, the winners, and the
// replies that arrive after the player has pressed something else.
#include "cardhost.h"

#include "dialogs/aliaschg.h"
#include "hostlines.h"
#include "httpresponder.h"
#include "dialogs/welcome.h"
#include "dialogs/winnersbox.h"
#include "game/hostprotocol.h"
#include "media/mediaplayer.h"
#include "ui/eplabel.h"
#include "ui/eproundbtn.h"

#include <algorithm>

namespace {
using CardReplies = CardHost;

bool Played(const String& name)
{
    const auto& h = TMediaPlayer::PlayHistory();
    return std::any_of(h.begin(), h.end(), [&](const String& s) { return s.find(name) != String::npos; });
}

using hostlines::BuyOk;
}

// ---- login

TEST_F(CardReplies, FirstLoginShowsNewsAliasWindowAndSoundThenFillsTheTenSlots)
{
    HttpResponder news;
    news.Route("/news/today.rtf", {200, "{\\rtf1 Today's news\\par}"});
    f->WebServer = news.HostPort();
    f->NewsUrl = news.Url("/news/today.rtf");
    f->SoundOn = "TRUE";
    WriteWav(dir.File("sounds/loginok.wav"), 20);
    TMediaPlayer::ClearPlayHistory();
    LogIn();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(news.Requests().size(), 1u);
    EXPECT_TRUE(AliasConfirm->Visible());   // "123" of the alias = characters 7 to 9 of ABCDEF123
    EXPECT_TRUE(Played("loginok.wav"));
    EXPECT_FALSE(f->FirstLogin);
    EXPECT_EQ(f->Label9->Caption(), "Player123");
    EXPECT_EQ(f->f_credits->Caption(), "25.00");
    EXPECT_EQ(f->Jackpot->Caption(), "$-.--");
    EXPECT_EQ(f->SecondsToStart, 120);
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_TRUE(f->Timer1->Enabled());
    EXPECT_EQ(f->status->Caption(), GetText(1312));
    // The ten-slot request is out, but the buttons are usable and nothing counts as busy.
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->s1image->Enabled());
    EXPECT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));

    Serve("PPL!S6", TenSlots("1000"));
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(Card(k).cardSerial, IntToStr(999 + k)) << k;
        EXPECT_EQ(Card(k).cardCount, 4) << k;
        EXPECT_TRUE(Card(k).facesLoaded) << k;
        EXPECT_EQ(Card(k).cellText[4](0, 0), IntToStr(1 + (k - 1 + 75) % 75)) << k;
    }
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_EQ(App().Messages().size(), 0u);

    // A second login success of the run has no first-login steps.
    Form2->Hide();
    AliasConfirm->Hide();
    TMediaPlayer::ClearPlayHistory();
    LogIn(LoginOk("Someone"));
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(AliasConfirm->Visible());
    EXPECT_FALSE(Played("loginok.wav"));
    EXPECT_EQ(App().Messages().size(), 0u);
    EXPECT_EQ(f->Label9->Caption(), "Someone");
}

TEST_F(CardReplies, AliasOfAnotherEndingIsNamedInAMessage)
{
    LogIn(LoginOk("Player12"));
    EXPECT_FALSE(AliasConfirm->Visible());
    EXPECT_FALSE(Form2->Visible());   // the news address is the one fetched last
    EXPECT_EQ(BoxesWith(GetText(1402) + " Player12 " + GetText(1403)), 1);
}

TEST_F(CardReplies, LoginRefusalsWrongPasswordAndOtherReplies)
{
    struct Case {
        std::string reply;
        int message;   // 0: no message
        String status;
    };
    const std::string longText(80, 'x');
    const Case cases[] = {
        {"PPL!LOGINNOThis Account has been closed", 1700, "This Account has been closed"},
        {"PPL!LOGINNOMaximum Cards per player", 0, "Maximum Cards per player"},
        {"PPL!LOGINNOSorry your Account is unknown", 1701, "Sorry your Account is unknown"},
        {"PPL!LOGINNOSorry Account has been suspended", 1702, "Sorry Account has been suspended"},
        {"PPL!LOGINNOAccount is awaiting activation", 1703, "Account is awaiting activation"},
        {"PPL!LOGINNOGame is being set up", 1704, "Game is being set up"},
        {"PPL!LOGINNOSorry Account is in use", 1705, "Sorry Account is in use"},
        {"PPL!LOGINNOSomething else", 0, "Something else"},
        {"PPL!LOGINNO", 0, ""},                        // a refusal without its text
        {"PPL!LOGINNOSorry", 0, "Sorry"},              // shorter than the table's beginnings
        {"PPL!LOGINNO" + longText, 0, String(64, 'x')},
        {"PPL!LOGINPW", 1313, GetText(1313)},
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        logindialog->Hide();
        const int beeps = App().BeepCount();
        LogIn(c.reply);
        EXPECT_EQ(f->status->Caption(), c.status) << c.reply;
        EXPECT_TRUE(logindialog->Visible()) << c.reply;
        EXPECT_EQ(App().BeepCount(), beeps + 1) << c.reply;
        ASSERT_EQ(App().Messages().size(), c.message ? 1u : 0u) << c.reply;
        if (c.message) {
            EXPECT_EQ(App().Messages()[0].Text, GetText(c.message)) << c.reply;
        }
        EXPECT_FALSE(f->LoggedIn) << c.reply;
        EXPECT_TRUE(f->FirstLogin) << c.reply;
    }
    // Nothing but logins went out: no slot request, no waiting channel.
    EXPECT_EQ(request.Accepted(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(wait.Accepted(), 0);

    // A "PPL!LOGIN" reply of none of the three forms runs only the closing steps.
    f->RequestBusy = false;
    LogIn("PPL!LOGINXX");
    EXPECT_FALSE(f->LoggedIn);
    EXPECT_EQ(f->CardLabel->Caption(), "1");
}

TEST_F(CardReplies, LoginSuccessWithASecondsFieldThatIsNoNumberStopsBeforeTheCountdown)
{
    LogIn("PPL!LOGINOK$BPlayer123%B$07.00%0$1A01000001%1$5soon%5");
    EXPECT_EQ(f->Label9->Caption(), "Player123");
    EXPECT_EQ(f->f_credits->Caption(), "7.00");
    EXPECT_FALSE(f->LoggedIn);
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_EQ(App().LastError(), "'soon' is not a valid integer value");
    PumpEventsFor(30);
    EXPECT_EQ(request.Accepted(), 1);
    EXPECT_EQ(wait.Accepted(), 0);
}

// ---- ten slots

TEST_F(CardReplies, TenSlotSerialsAreCountedPastTheLargestInteger)
{
    LogIn();
    Serve("PPL!S6", TenSlots("2147483647"));
    EXPECT_EQ(Card(1).cardSerial, "2147483647");
    EXPECT_EQ(Card(10).cardSerial, "2147483656");
    EXPECT_EQ(App().Messages().size(), 0u);
}

TEST_F(CardReplies, TenSlotFailuresAndAFirstSerialThatIsNoNumber)
{
    LogIn();
    Serve("PPL!S6", "PPL!CARDRNO");
    EXPECT_EQ(BoxesWith(GetText(1315)), 1);
    EXPECT_EQ(f->status->Caption(), GetText(1315));
    EXPECT_FALSE(Card(1).facesLoaded);

    App().ClearMessages();
    LogIn();
    f->RequestBusy = true;   // as the ten-slot request left it
    Serve("PPL!S6", "PPL!CARDRG1$Aabc%A$B" + Faces(4) + "%B");
    EXPECT_EQ(App().LastError(), "'abc' is not a valid integer value");
    EXPECT_FALSE(Card(1).facesLoaded);
    EXPECT_TRUE(f->RequestBusy);
}

// ---- one slot

TEST_F(CardReplies, CardCountButtonsAskForOneSlotAndShowThatManyFaces)
{
    LogInWithSlots();
    OpenSales();
    struct Case {
        TepEfRndBtn* button;
        int faces;
    };
    const Case cases[] = {{f->s1image, 1}, {f->s2image, 2}, {f->s3image, 3}, {f->s4image, 4}};
    int serial = 5000;
    for (const Case& c : cases) {
        c.button->Click();
        EXPECT_TRUE(f->RequestBusy);
        EXPECT_FALSE(f->s1image->Enabled());
        EXPECT_FALSE(f->tbimage->Visible());
        Serve("PPL!S1", "PPL!CARDRG1$A" + std::to_string(serial) + "%A$B" + Faces(4, 30) + "%B");
        const BingoCard& card = Card(1);
        EXPECT_EQ(card.cardCount, c.faces);
        EXPECT_EQ(card.cardSerial, IntToStr(serial));
        for (int face = 1; face <= 4; ++face)
            EXPECT_EQ(card.cellText[face](0, 0).empty(), face > c.faces) << c.faces << " " << face;
        EXPECT_FALSE(f->RequestBusy);
        EXPECT_TRUE(f->s1image->Enabled());
        EXPECT_TRUE(f->tbimage->Visible());
        ++serial;
    }
    // The buy line sends the number of faces shown.
    f->tbimage->Click();
    EXPECT_EQ(NextRequest(), "PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT5003#!SKPlayer123#!NC4#!LAen#");
}

TEST_F(CardReplies, OneSlotFailureAndAReplyAfterSalesHaveClosed)
{
    LogInWithSlots();
    OpenSales();
    f->s2image->Click();
    Serve("PPL!S1", "PPL!CARDRXX");
    EXPECT_EQ(BoxesWith(GetText(1309)), 1);
    EXPECT_EQ(f->status->Caption(), GetText(1309));
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->s2image->Enabled());

    // Sales close while the request is out: the faces come, the Buy button does not.
    f->s2image->Click();
    f->BuyAllowed = f->CardCountAllowed = false;
    f->UpdateBuyControls();
    Serve("PPL!S1", "PPL!CARDRG1$A7%A$B" + Faces(4) + "%B");
    EXPECT_EQ(Card(1).cardSerial, "7");
    EXPECT_FALSE(f->tbimage->Visible());
    EXPECT_FALSE(f->tbtext->Visible());
}

TEST_F(CardReplies, ACardReplyFillsTheSlotItWasAskedForAndNeverABoughtOne)
{
    LogInWithSlots();
    OpenSales();
    f->RightCard->Click();
    f->RightCard->Click();
    ASSERT_EQ(f->CurrentCard, 3);
    f->s2image->Click();
    // A resize returns the view to slot 1 even while the request is out.
    f->SetBounds(0, 0, 700, 560);
    ASSERT_EQ(f->CurrentCard, 1);
    Serve("PPL!S1", "PPL!CARDRG1$A777%A$B" + Faces(2, 40) + "%B");
    EXPECT_EQ(Card(3).cardSerial, "777");
    EXPECT_EQ(Card(3).cardCount, 2);
    EXPECT_EQ(Card(1).cardSerial, "1000");
    EXPECT_EQ(Card(1).cardCount, 4);

    // A slot bought meanwhile keeps the faces that were paid for.
    f->s1image->Click();
    Card(1).bought = true;
    Card(1).ticketCode = "000001.00000.00001";
    Serve("PPL!S1", "PPL!CARDRG1$A888%A$B" + Faces(1, 60) + "%B");
    EXPECT_EQ(Card(1).cardSerial, "1000");
    EXPECT_EQ(Card(1).cardCount, 4);
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_FALSE(f->tbimage->Visible());
}

// ---- faces outside 1 to 75

// Faces holding 76 and 0 in the B column ("~2") are a damaged reply where they arrive, told
// once each and never a range error: of the ten slots that one is left empty, so it is neither
// shown nor sold, and the other nine are loaded; a one-slot reply leaves the slot as it was; a
// buy confirmed with them buys nothing, and the slot can be bought again.
TEST_F(CardReplies, FacesOutsideOneToSeventyFiveAreRefusedWhereTheyArrive)
{
    const std::string bad = "~2" + Faces(4).substr(2);
    auto errorBoxes = [&] {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.IsError;
        return n;
    };
    LogIn();
    std::string tenSlots = "PPL!CARDRG1$A1000%A$B" + bad + "%B";
    for (int k = 2; k <= 10; ++k)
        tenSlots += std::string("$") + char('A' + k) + Faces(4, k) + "%" + char('A' + k);
    Serve("PPL!S6", tenSlots);
    EXPECT_FALSE(Card(1).facesLoaded);
    EXPECT_TRUE(Card(1).cellText[1](0, 0).empty());
    for (int k = 2; k <= 10; ++k)
        EXPECT_TRUE(Card(k).facesLoaded) << k;
    EXPECT_EQ(BoxesWith(GetText(1315)), 1);
    EXPECT_EQ(f->status->Caption(), GetText(1315));
    EXPECT_FALSE(f->RequestBusy);
    OpenSales();
    f->UpdateBuyControls();
    EXPECT_FALSE(f->tbimage->Visible());   // the empty slot is not for sale

    f->s4image->Click();
    Serve("PPL!S1", "PPL!CARDRG1$A5000%A$B" + Faces(4, 30) + "%B");
    ASSERT_TRUE(Card(1).facesLoaded);
    f->s2image->Click();
    Serve("PPL!S1", "PPL!CARDRG1$A5001%A$B" + bad + "%B");
    EXPECT_EQ(BoxesWith(GetText(1309)), 1);
    EXPECT_EQ(Card(1).cardSerial, "5000");
    EXPECT_EQ(Card(1).cardCount, 4);
    EXPECT_EQ(Card(1).cellText[1](0, 0), IntToStr(30));
    EXPECT_FALSE(f->RequestBusy);

    f->UpdateBuyControls();
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk("000001.00000.00001", bad, "5000", "23.00"));
    EXPECT_FALSE(Card(1).bought);
    EXPECT_FALSE(f->CardBought);
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_EQ(Card(1).cellText[1](0, 0), IntToStr(30));
    EXPECT_EQ(f->f_credits->Caption(), "23.00");
    EXPECT_EQ(BoxesWith("The Bingo Host confirmed your card purchase (ticket 000001.00000.00001) with card "
                        "numbers that cannot be read, so it is not entered on your screen. Your balance is "
                        "now 23.00; your account on the game site shows what became of the ticket."),
        1);
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->tbimage->Visible());
    EXPECT_EQ(errorBoxes(), 0);

    // The same slot bought again with faces that are balls.
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk("000001.00000.00002", Faces(4, 30), "5000", "22.00"));
    EXPECT_TRUE(Card(1).bought);
    EXPECT_TRUE(f->CardBought);
    EXPECT_EQ(errorBoxes(), 0);
}

// ---- faces too short for their slot or request

// A face text that does not hold the faces it is for whole is damaged like one holding a number
// that is no ball: a ten-slot reply's slot is left empty (neither shown nor sold) and the reply
// told once; a one-slot reply leaves the slot as it was; a confirmed buy enters nothing.
TEST_F(CardReplies, FacesTooShortForTheirSlotOrRequestAreRefusedWhereTheyArrive)
{
    auto errorBoxes = [&] {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.IsError;
        return n;
    };
    LogIn();
    // Slot 1 holds face 1 only, slot 5 all but the last cell of face 4, slot 7 75 in its B
    // column (numbers stand in any column): of four-face slots, 1 and 5 are damaged.
    std::string anyColumn = Faces(4, 7);
    anyColumn[0] = FaceChar(75);
    std::string tenSlots = "PPL!CARDRG1$A1000%A";
    for (int k = 1; k <= 10; ++k) {
        const std::string faces = k == 1 ? Faces(1) : k == 5 ? Faces(4, 5).substr(0, 99) : k == 7 ? anyColumn : Faces(4, k);
        tenSlots += std::string("$") + char('A' + k) + faces + "%" + char('A' + k);
    }
    Serve("PPL!S6", tenSlots);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(Card(k).facesLoaded, k != 1 && k != 5) << k;
    EXPECT_TRUE(Card(1).cellText[1](0, 0).empty());
    EXPECT_TRUE(Card(5).cellText[4](4, 3).empty());
    EXPECT_EQ(Card(7).cellText[1](0, 0), "75");
    EXPECT_EQ(BoxesWith(GetText(1315)), 1);
    EXPECT_EQ(App().Messages().size(), 1u);
    EXPECT_EQ(f->status->Caption(), GetText(1315));
    EXPECT_FALSE(f->RequestBusy);
    OpenSales();
    f->UpdateBuyControls();
    EXPECT_FALSE(f->tbimage->Visible());   // the empty slot is not for sale

    // One slot: a reply is taken when it holds the faces of its request, one to four.
    struct OneSlot {
        TepEfRndBtn* button;
        int faces;
        int characters;
        bool taken;
    };
    const OneSlot cases[] = {
        {f->s4image, 4, 100, true}, {f->s2image, 2, 49, false}, {f->s4image, 4, 75, false},
        {f->s3image, 3, 74, false}, {f->s1image, 1, 24, false}, {f->s1image, 1, 0, false},
        {f->s1image, 1, 25, true}, {f->s3image, 3, 75, true}, {f->s4image, 4, 100, true},
    };
    int serial = 5000;
    String shownSerial;
    int shownCount = 0;
    for (const OneSlot& c : cases) {
        App().ClearMessages();
        c.button->Click();
        Serve("PPL!S1", "PPL!CARDRG1$A" + std::to_string(serial) + "%A$B" + Faces(4, 30).substr(0, c.characters) + "%B");
        if (c.taken) {
            shownSerial = IntToStr(serial);
            shownCount = c.faces;
        }
        EXPECT_EQ(BoxesWith(GetText(1309)), c.taken ? 0 : 1) << c.faces << " " << c.characters;
        EXPECT_EQ(App().Messages().size(), c.taken ? 0u : 1u) << c.faces << " " << c.characters;
        EXPECT_EQ(Card(1).cardSerial, shownSerial) << c.faces << " " << c.characters;
        EXPECT_EQ(Card(1).cardCount, shownCount) << c.faces << " " << c.characters;
        EXPECT_TRUE(Card(1).facesLoaded);
        EXPECT_FALSE(f->RequestBusy);
        EXPECT_EQ(f->tbimage->Visible(), c.taken) << "Buy comes back with a slot that arrived";
        ++serial;
    }

    // A buy of four faces confirmed with three: charged by the host, told, not entered.
    App().ClearMessages();
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk("000001.00000.00001", Faces(4, 30).substr(0, 75), shownSerial, "23.00"));
    EXPECT_FALSE(Card(1).bought);
    EXPECT_FALSE(f->CardBought);
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_EQ(Card(1).cellText[4](0, 0), "30");   // the faces shown before stay
    EXPECT_EQ(f->f_credits->Caption(), "23.00");
    EXPECT_EQ(BoxesWith("The Bingo Host confirmed your card purchase (ticket 000001.00000.00001) with card "
                        "numbers that cannot be read, so it is not entered on your screen. Your balance is "
                        "now 23.00; your account on the game site shows what became of the ticket."),
        1);
    EXPECT_EQ(App().Messages().size(), 1u);
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->tbimage->Visible());

    // One character short is short too; the faces whole buy the slot.
    App().ClearMessages();
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk("000001.00000.00002", Faces(4, 30).substr(0, 99), shownSerial, "22.00"));
    EXPECT_FALSE(Card(1).bought);
    EXPECT_EQ(App().Messages().size(), 1u);
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    Answer(BuyOk("000001.00000.00003", Faces(4, 30), shownSerial, "21.00"));
    EXPECT_TRUE(Card(1).bought);
    EXPECT_TRUE(f->CardBought);
    EXPECT_EQ(App().Messages().size(), 1u);
    EXPECT_EQ(errorBoxes(), 0);
}

// ---- buy

TEST_F(CardReplies, BuyAcceptedMarksTheSlotBoughtAndTakesTheBalance)
{
    LogInWithSlots();
    OpenSales();
    f->s2image->Click();
    Serve("PPL!S1", "PPL!CARDRG1$A4242%A$B" + Faces(4, 10) + "%B");
    f->tbimage->Click();
    EXPECT_FALSE(f->tbimage->Visible());
    EXPECT_FALSE(f->s1image->Visible());
    EXPECT_FALSE(f->tbimage->Enabled());
    Serve("PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT4242#!SKPlayer123#!NC2#!LAen#",
        BuyOk("123456.12345.67890", Faces(4, 20), "4242", "23.00"));
    const BingoCard& card = Card(1);
    EXPECT_TRUE(card.bought);
    EXPECT_EQ(card.ticketCode, "123456.12345.67890");
    EXPECT_EQ(card.cardCount, 2);   // as many faces as were asked for
    EXPECT_EQ(card.cellText[1](0, 0), IntToStr(20));
    EXPECT_EQ(f->cardid1->Caption(), "123456.67890");
    EXPECT_EQ(f->f_credits->Caption(), "23.00");
    EXPECT_EQ(f->status->Caption(), GetText(1310));
    EXPECT_TRUE(f->CardsPurchased);
    EXPECT_TRUE(f->CardBought);
    EXPECT_FALSE(f->ConnecttoGame1->Enabled());
    EXPECT_FALSE(f->tbimage->Visible());
    EXPECT_FALSE(f->s1image->Visible());
    EXPECT_TRUE(f->button4->Visible());
    EXPECT_TRUE(f->tbimage->Enabled());
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_TRUE(f->CardsMatchGame("123456"));
    EXPECT_FALSE(f->CardsMatchGame("123457"));

    // Another slot is still for sale, with its own label.
    f->RightCard->Click();
    EXPECT_TRUE(f->tbimage->Visible());
    EXPECT_EQ(f->cardid1->Caption(), "------.-----");
}

TEST_F(CardReplies, BuyRefusedByEachRowOfTheTableAndForAWrongPassword)
{
    LogInWithSlots();
    OpenSales();
    struct Case {
        std::string reply;
        int message;
        String status;
    };
    const Case cases[] = {
        {"PPL!LOGINNOThis Account has no credit", 0, "ERROR: This Account has no credit"},
        {"PPL!LOGINNOMaximum Cards per game", 1710, "ERROR: Maximum Cards per game"},
        {"PPL!LOGINNOSorry your Account balance", 1711, "ERROR: Sorry your Account balance"},
        {"PPL!LOGINNOSorry Account has been suspended", 1712, "ERROR: Sorry Account has been suspended"},
        {"PPL!LOGINNOAccount is awaiting activation", 1713, "ERROR: Account is awaiting activation"},
        {"PPL!LOGINNOGame is being set up", 1714, "ERROR: Game is being set up"},
        {"PPL!LOGINNOSorry Account is blocked", 1715, "ERROR: Sorry Account is blocked"},
        {"PPL!LOGINNO", 0, "ERROR: "},
        {"PPL!LOGINPW", 1313, GetText(1313)},
        {"PPL!LOGINZZ", 0, GetText(1313)},   // no known outcome: the status stays
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        const int beeps = App().BeepCount();
        f->tbimage->Click();
        EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        Answer(c.reply);
        EXPECT_EQ(f->status->Caption(), c.status) << c.reply;
        ASSERT_EQ(App().Messages().size(), c.message ? 1u : 0u) << c.reply;
        if (c.message) {
            EXPECT_EQ(App().Messages()[0].Text, GetText(c.message)) << c.reply;
        }
        EXPECT_EQ(App().BeepCount(), beeps + (c.reply.substr(9, 2) == "ZZ" ? 0 : 1)) << c.reply;
        // Nothing bought; the slot is for sale again.
        EXPECT_FALSE(Card(1).bought) << c.reply;
        EXPECT_FALSE(f->CardsPurchased) << c.reply;
        EXPECT_FALSE(f->RequestBusy) << c.reply;
        EXPECT_TRUE(f->tbimage->Visible()) << c.reply;
        EXPECT_TRUE(f->tbimage->Enabled()) << c.reply;
        EXPECT_TRUE(f->ConnecttoGame1->Enabled()) << c.reply;
    }
}

TEST_F(CardReplies, ShortBuyRepliesGiveShortTextsNeverAReadPastTheirEnd)
{
    LogInWithSlots();
    OpenSales();
    f->tbimage->Click();
    NextRequest();
    Answer("PPL!LOGINOK123");
    // The ticket code is what the line holds; without the faces of the slot the card cannot be
    // entered, which is told with that code.
    EXPECT_FALSE(Card(1).bought);
    EXPECT_EQ(Card(1).ticketCode, "------.-----.-----");
    EXPECT_EQ(App().Messages().size(), 1u);
    EXPECT_EQ(BoxesWith("The Bingo Host confirmed your card purchase (ticket 123) with card numbers that cannot be "
                        "read, so it is not entered on your screen. Your balance is now ; your account on the game "
                        "site shows what became of the ticket."),
        1);

    // The same short line with the faces after it: those characters are the ticket code's.
    App().ClearMessages();
    f->tbimage->Click();
    NextRequest();
    Answer("PPL!LOGINOK123$B" + Faces(4, 1001 % 75) + "%B$C1000%C");
    EXPECT_TRUE(Card(1).bought);
    EXPECT_EQ(Card(1).ticketCode, "123$B" + Faces(4, 1001 % 75).substr(0, 13));
    EXPECT_EQ(App().Messages().size(), 0u);
}

// ---- replies that cross what the player pressed meanwhile

TEST_F(CardReplies, BuyPressedDuringTheWinnersRequestLeavesTheWinnersReplyAWinnersReply)
{
    LogInWithSlots();
    OpenSales();
    f->ShowLastGamesWinners1->Click();
    EXPECT_EQ(NextRequest(), "PPL!GS000000##");
    const int beeps = App().BeepCount();
    f->tbimage->Click();   // refused with a beep: a request is out
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_EQ(f->PendingRequest, rqBuy);
    Answer("PPL!LOGINOK$15.00%1$2Ann,Bob%2$3Well done%3");
    EXPECT_TRUE(winners->Visible());
    EXPECT_EQ(winners->wc1->Caption(), "Ann");
    EXPECT_FALSE(Card(1).bought);
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_FALSE(f->CardBought);
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_EQ(f->f_credits->Caption(), "25.00");
}

TEST_F(CardReplies, WinnersAskedForDuringABuyLeaveTheBuyReplyABuy)
{
    LogInWithSlots();
    OpenSales();
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    f->ShowLastGamesWinners1->Click();
    EXPECT_EQ(BoxesWith(GetText(1404)), 1);
    EXPECT_EQ(f->PendingRequest, rqWinners);
    // "Connect to Game" would close the channel under the buy: refused.
    const int beeps = App().BeepCount();
    f->ConnecttoGame1->Click();
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_TRUE(f->BasicClientSocket1->Socket()->Connected());
    Answer(BuyOk("000001.00000.00001", Faces(4), "1000"));
    EXPECT_TRUE(Card(1).bought);
    EXPECT_TRUE(f->CardsPurchased);
    EXPECT_FALSE(winners->Visible());
    EXPECT_FALSE(f->RequestBusy);
    EXPECT_EQ(request.Accepted(), 3);   // login, slots, buy: the winners were never asked for
}

TEST_F(CardReplies, ABuyAcceptedAfterTheLogOffLeavesNoPurchaseBehind)
{
    LogInWithSlots();
    OpenSales();
    f->tbimage->Click();
    EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
    // The player is logged off before the start (the countdown's reset of a player without cards).
    f->LoggedIn = false;
    f->CLEARALL();
    Answer(BuyOk("000001.00000.00001", Faces(4), "1000", "24.00"));
    EXPECT_FALSE(f->CardsPurchased);
    EXPECT_FALSE(Card(1).bought);
    EXPECT_TRUE(f->ConnecttoGame1->Enabled());
    EXPECT_EQ(f->f_credits->Caption(), "24.00");
    // So the next login goes ahead.
    App().ClearMessages();
    LogIn();
    EXPECT_TRUE(f->LoggedIn);
    EXPECT_EQ(App().Messages().size(), 0u);
}

TEST_F(CardReplies, AResetEnablesConnectToGameAgain)
{
    LogInWithSlots();
    OpenSales();
    f->tbimage->Click();
    NextRequest();
    Answer(BuyOk("000001.00000.00001", Faces(4), "1000"));
    ASSERT_FALSE(f->ConnecttoGame1->Enabled());
    f->CLEARALL();
    EXPECT_TRUE(f->ConnecttoGame1->Enabled());
    EXPECT_FALSE(f->CardsPurchased);
}

// ---- winners

TEST_F(CardReplies, WinnersWindowFilledFromTheReply)
{
    struct Case {
        std::string names;
        std::vector<String> list;
        bool listShown;
    };
    const Case cases[] = {
        {"Ann,Bob,Cy,Di", {"Ann", "Bob", "Cy", "Di"}, false},
        {"Ann,Bob,Cy,Di,Ed", {"Ann", "Bob", "Cy", "Di", "Ed"}, true},
        {" Ann\t", {"Ann"}, false},
        {"", {""}, false},
        {"Ann,Bob,", {"Ann", "Bob", ""}, false},
        {"Ann,,Bob", {"Ann", ",Bob"}, false},
    };
    LogInWithSlots();
    for (const Case& c : cases) {
        winners->Hide();
        f->RequestWinners("000042");
        EXPECT_EQ(NextRequest(), "PPL!GS000042##");
        Answer("PPL!LOGINOK$112.50%1$2" + c.names + "%2$3Thanks for playing%3");
        ASSERT_TRUE(winners->Visible()) << c.names;
        EXPECT_EQ(winners->payout->Caption(), "$12.50");
        EXPECT_EQ(winners->memo2->Caption(), "Thanks for playing");
        ASSERT_EQ(winners->ListBox1->Items.Count(), static_cast<int>(c.list.size())) << c.names;
        for (size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(winners->ListBox1->Items[static_cast<int>(i)], c.list[i]) << c.names;
        TepLabel* labels[] = {winners->wc1, winners->WC2, winners->WC3, winners->WC4};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(labels[i]->Caption(), i < c.list.size() ? c.list[i] : String()) << c.names << i;
        EXPECT_EQ(winners->ListBox1->Visible(), c.listShown) << c.names;
        EXPECT_EQ(winners->GameId, "000042");
    }
    // A refused winners request empties the window and does not show it.
    winners->Hide();
    f->RequestWinners("000043");
    NextRequest();
    Answer("PPL!LOGINNOno game");
    EXPECT_FALSE(winners->Visible());
    EXPECT_EQ(winners->ListBox1->Items.Count(), 0);
    EXPECT_EQ(winners->wc1->Caption(), "");
    EXPECT_FALSE(f->RequestBusy);
}

TEST_F(CardReplies, AMissingOrBrokenWinnersBackdropNeverStopsTheWinners)
{
    LogInWithSlots();
    dir.Write("broken.gif", "not a picture");
    for (const char* picture : {"missing.gif", "broken.gif", "..\\outside.gif"}) {
        winners->Hide();
        f->WinnersPicture() = picture;
        f->RequestWinners("000007");
        EXPECT_EQ(NextRequest(), "PPL!GS000007##") << picture;
        Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
        EXPECT_TRUE(winners->Visible()) << picture;
        EXPECT_TRUE(winners->winbackdrop->Picture.Empty()) << picture;
    }
    EXPECT_EQ(App().Messages().size(), 0u);
    // With the shipped backdrop the picture is there.
    f->WinnersPicture() = "winnerbox.gif";
    f->RequestWinners("000008");
    NextRequest();
    Answer("PPL!LOGINOK$11.00%1$2Ann%2$3x%3");
    EXPECT_FALSE(winners->winbackdrop->Picture.Empty());
}

// ---- the claim

TEST_F(CardReplies, BingoClaimWithAndWithoutAWin)
{
    LogInWithSlots();
    OpenSales();
    f->tbimage->Click();
    NextRequest();
    Answer(BuyOk("000001.00000.00001", Faces(4), "1000"));
    ASSERT_TRUE(f->button4->Visible());
    WriteWav(dir.File("sounds/nobingo.wav"), 20);
    WriteWav(dir.File("sounds/yesbingo.wav"), 20);
    f->SoundOn = "TRUE";

    TMediaPlayer::ClearPlayHistory();
    const String caption = f->button4->Caption();
    f->button4->Click();
    EXPECT_TRUE(f->button4->Enabled());
    EXPECT_EQ(f->button4->Caption(), caption);
    EXPECT_TRUE(WaitFor([] { return Played("nobingo.wav"); }));

    // Every number called: face 1 of the bought slot wins; unbought slots count nothing.
    for (int k = 1; k <= 6; ++k)
        for (int n = 1; n <= 75; ++n)
            Card(k).SetNumberCalled((n - 1) / 15, n - 15 * ((n - 1) / 15), 1);
    TMediaPlayer::ClearPlayHistory();
    EXPECT_GE(f->CountWins(), 1);
    f->button4->Click();
    EXPECT_FALSE(f->button4->Enabled());
    EXPECT_EQ(f->button4->Caption(), "Winner!");
    EXPECT_EQ(f->status->Caption(), GetText(1305));
    EXPECT_TRUE(WaitFor([] { return Played("yesbingo.wav"); }));
    // The claim is local: nothing more went to the host.
    PumpEventsFor(20);
    EXPECT_EQ(request.Accepted(), 3);
}

// A claim counts the cards of every slot in play: the winning card in slot 2 to 6, with slot 1
// empty or holding a card that does not win, makes the claim a winner.
struct ClaimCase {
    int slot;
    bool firstSlotBought;
};

void PrintTo(const ClaimCase& c, std::ostream* os)
{
    *os << "slot " << c.slot << (c.firstSlotBought ? ", slot 1 losing" : ", slot 1 empty");
}

class ClaimInSlot : public CardHost, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimInSlot, TheWinningCardIsCountedInAnySlot)
{
    const ClaimCase c = GetParam();
    LogInWithSlots();
    OpenSales();
    auto buy = [&](int slot) {
        ASSERT_EQ(f->CurrentCard, slot);
        f->tbimage->Click();
        EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        Answer(BuyOk("000001.00000.0000" + std::to_string(slot), Faces(4, slot), std::to_string(999 + slot)));
        ASSERT_TRUE(Card(slot).bought);
    };
    if (c.firstSlotBought)
        buy(1);
    for (int k = 2; k <= c.slot; ++k)
        f->RightCardClick(f);
    buy(c.slot);
    ASSERT_TRUE(f->button4->Visible());
    const String caption = f->button4->Caption();
    f->button4->Click();
    EXPECT_EQ(f->button4->Caption(), caption);

    // Every number called on the card of that slot only.
    for (int n = 1; n <= 75; ++n)
        Card(c.slot).SetNumberCalled((n - 1) / 15, n - 15 * ((n - 1) / 15), 1);
    EXPECT_GE(f->CountWins(), 1);
    f->button4->Click();
    EXPECT_EQ(f->button4->Caption(), "Winner!");
    EXPECT_EQ(f->status->Caption(), GetText(1305));
}

INSTANTIATE_TEST_SUITE_P(Slots, ClaimInSlot, ::testing::Values(ClaimCase{2, false}, ClaimCase{3, true},
    ClaimCase{4, false}, ClaimCase{5, true}, ClaimCase{6, false}, ClaimCase{6, true}),
    [](const ::testing::TestParamInfo<ClaimCase>& i) {
        return "Slot" + std::to_string(i.param.slot) + (i.param.firstSlotBought ? "BesideALosingSlot1" : "WithSlot1Empty");
    });

// ---- "Connect to Game"

TEST_F(CardReplies, ConnectToGameBeepsDuringAGameAndOtherwiseLogsInOrAsks)
{
    f->GameRunning = true;
    const int beeps = App().BeepCount();
    f->ConnecttoGame1->Click();
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    f->GameRunning = false;
    logindialog->Hide();
    f->AskPassword = "TRUE";
    f->ConnecttoGame1->Click();
    EXPECT_TRUE(logindialog->Visible());
    EXPECT_EQ(request.Accepted(), 0);
}

TEST_F(CardReplies, ConnectToGameLogsInAgainWithTheStoredIdUnlessThePasswordIsAskedFor)
{
    HttpResponder http;
    http.Route("/divozerev/kvplay466.asp", {200, "instruct:NONE%URL&http://127.0.0.1/%"});
    f->WebServer = http.HostPort();
    for (const char* ask : {"FALSE", ""}) {
        logindialog->Hide();
        f->AskPassword = ask;
        f->ConnecttoGame1->Click();
        EXPECT_FALSE(logindialog->Visible()) << ask;
        EXPECT_EQ(NextRequest(), "PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#") << ask;
        Answer("PPL!LOGINPW");
    }
    EXPECT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(http.Requests()[0].Body, "username=ABCDEF123&version=466");
}
