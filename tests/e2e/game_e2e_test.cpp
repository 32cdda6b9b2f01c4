// Whole games of the client against the local test host, both in this process on loopback: the
// login, a bought card (in the first slot, then in the third), the game start, the reveal on the
// manual clock, the winners, and the automatic login into the next game, twice over.
#include "../client/game/clientfixture.h"
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "dialogs/winnersbox.h"
#include "testhost.h"
#include "ui/eproundbtn.h"
#include "waitfor.h"

#include <algorithm>

namespace {
class GameEndToEnd : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        InstallShippedPictures();
        dir.Write("pat01.gif", ShippedFile("grid.gif"));
        TestHostOptions o;
        o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
        o.AdSpace2 = "logo.gif";
        o.WinnersPicture = "winnerbox.gif";
        o.Logo = "logo.gif";
        o.TickMs = 20;
        o.WaitMs = 20;
        o.WaitLines = 1;
        o.SalesSeconds = 60;   // 1.2 s of real time to buy in
        o.GameSeconds = 5;
        o.BingoIndex = 8;
        o.EndIndex = 10;
        o.Balance = "20.00";
        o.FilesFolder = ShippedFolder() + "/host";   // the news of the first login
        host = std::make_unique<TestHost>(o);
        host->Log = nullptr;
        ASSERT_TRUE(host->Start());
        const String web = "127.0.0.1:" + IntToStr(host->WebPort());
        Start("LoginServer=" + web + "\nGameHost=127.0.0.1\nRequestPort=" + IntToStr(host->RequestPort()) +
              "\nWaitPort=" + IntToStr(host->WaitPort()) + "\nGamePort=" + IntToStr(host->GamePort()) + "\n");
        LoadTextsFrom(ShippedFile("English.txt"));
    }
    void TearDown() override
    {
        ClientFixture::TearDown();
        host.reset();
    }
    bool HostSaw(const std::string& text) const
    {
        const auto& r = host->Received();
        return std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    int64_t Until(const std::function<bool()>& condition, int64_t limitMs)
    {
        for (int64_t t = 0; t <= limitMs; t += 500) {
            if (condition())
                return t;
            clock.Advance(500);
        }
        return -1;
    }
    // Sales open, the card of a slot bought (the slots before it paged past, left empty), and
    // the game started by the host.
    void BuyAndPlay(int slot)
    {
        TForm1* f = Form1;
        ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen && f->BuyAllowed && !f->RequestBusy; }, 10000));
        while (f->CurrentCard < slot)
            f->RightCardClick(f);
        ASSERT_EQ(f->CurrentCard, slot);
        ASSERT_TRUE(WaitFor([&] { return f->CardPanels[slot]->bingoCards[1]->facesLoaded; }, 5000));
        f->tbimage->Click();
        ASSERT_TRUE(WaitFor([&] { return f->CardBought; }, 5000));
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(f->CardPanels[k]->bingoCards[1]->bought, k == slot) << k;
        ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }, 10000));
    }
    std::unique_ptr<TestHost> host;
};
}

TEST_F(GameEndToEnd, TwoWholeGamesWithABoughtCardThatWins)
{
    TForm1* f = Form1;
    logindialog->Edit1->SetText("player1");
    logindialog->Edit2->SetText("secret");
    logindialog->Button1->Click();
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        // The first game's card in slot 1, the second's in slot 3 with slot 1 empty.
        BuyAndPlay(game == 1 ? 1 : 3);
        const String number = f->GameNumber;
        EXPECT_EQ(number, game == 1 ? "000001" : "000002");
        // The bought face's first column is called first: after five calls the card wins.
        ASSERT_GE(Until([&] { return f->CallIndex >= 5; }, 120000), 0);
        EXPECT_GT(f->CountWins(), 0);
        f->button4->Click();
        EXPECT_EQ(f->button4->Caption(), "Winner!");
        ASSERT_GE(Until([&] { return !f->GameRunning; }, 120000), 0);
        EXPECT_TRUE(WaitFor([&] { return winners->Visible(); }, 5000));
        EXPECT_TRUE(HostSaw("request: < PPL!GS" + number));
        winners->Hide();
        // The automatic login thirty seconds later leads into the next game.
        ASSERT_GE(Until([&] { return !f->PostGameWait; }, 40000), 0);
        ASSERT_TRUE(WaitFor([&] { return f->LoggedIn; }, 5000));
    }
    // The first login names an alias that does not end like the player ID; nothing else is told.
    for (const auto& m : App().Messages())
        if (m.Text != GetText(1402) + " TestPlayer " + GetText(1403))
            ADD_FAILURE() << "unexpected box: " << m.Text;
}
