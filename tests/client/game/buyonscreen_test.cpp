// The Buy button and the slot it buys, against a fake host on loopback: Buy shows only beside a
// slot that the card area shows, and a press with no slot on screen buys nothing, also when the
// sales of the game open while a box of the login reply waits for its OK.
#include "cardhost.h"

#include "core/application.h"
#include "hostlines.h"
#include "httpresponder.h"
#include "modalbox.h"
#include "ui/eproundbtn.h"

#include <functional>

namespace {
class BuyOnScreen : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        f->FirstLogin = false;
    }
    static std::string Status(int seconds) { return hostlines::Status("000001", seconds); }
    // The waiting channel's move to the game channel, and the first status line there.
    void OpenSalesOnTheGameChannel()
    {
        ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
        wait.SendLine("PPLACKBUY1");
        ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
        PumpEventsFor(20);
        game.SendLine(Status(300));
        ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    }
    bool BuyShown() const { return f->tbimage->Visible() && f->tbtext->Visible(); }
    // A press of Buy: the buy line it sent, or "" when it sent none.
    std::string PressBuy()
    {
        const int before = request.Accepted();
        f->tbimage->Click();
        if (!WaitFor([&] { return request.Accepted() > before && !request.Lines(before).empty(); }, 300))
            return std::string();
        ++served;
        return request.Lines(before)[0];
    }
};
}

// The logo of the login reply cannot be fetched: its box opens after the waiting channel, and
// while the player has not pressed OK the host moves the client to the game channel and opens
// the sales. Once OK is pressed the login's last steps put slot 1 back on the card area with its
// Buy button, and Buy buys that slot.
TEST_F(BuyOnScreen, SalesOpenedUnderALoginBoxShowTheSlotThatBuyBuys)
{
    HttpResponder images;   // every picture: 404
    f->ImageHost = images.HostPort();
    f->LogoPicture() = "nologo.gif";
    bool openedUnderTheBox = false;
    ScopedAnswerer answer([&](const MessageRecord& box) {
        if (box.Text == "Unable to Receive Image File: nologo.gif" && !openedUnderTheBox) {
            Serve("PPL!S6", TenSlots("1000"));
            OpenSalesOnTheGameChannel();
            openedUnderTheBox = f->SalesStatusSeen;
            // Under the box the sales show slot 1 and its Buy button.
            EXPECT_TRUE(f->SlotOnScreen(1));
            EXPECT_TRUE(BuyShown());
        }
        return int(mrOk);
    });
    LogIn();
    ASSERT_TRUE(openedUnderTheBox);
    ASSERT_EQ(f->CurrentCard, 1);
    EXPECT_TRUE(f->SlotOnScreen(1));
    EXPECT_TRUE(BuyShown());
    EXPECT_TRUE(f->tbimage->Enabled());
    EXPECT_EQ(PressBuy(), "PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT1000#!SKPlayer123#!NC4#!LAen#");
}

// Wherever the current slot is off the card area, Buy is hidden and a press that reaches it all
// the same buys nothing and beeps; the card-count buttons stay as the sales allow them.
TEST_F(BuyOnScreen, NoBuyForASlotOffTheCardArea)
{
    LogInWithSlots();
    OpenSalesOnTheGameChannel();
    ASSERT_TRUE(BuyShown());
    struct Case {
        const char* name;
        std::function<void()> hide, show;
    } cases[] = {
        {"the slot hidden", [&] { f->CardPanels[1]->Hide(); }, [&] { f->CardPanels[1]->Show(); }},
        {"the card area hidden", [&] { f->GridPanel1->Hide(); }, [&] { f->GridPanel1->Show(); }},
        {"the panel of the cards hidden", [&] { f->MultiPanel->Hide(); }, [&] { f->MultiPanel->Show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide();
        f->UpdateBuyControls();
        EXPECT_FALSE(f->SlotOnScreen(1));
        EXPECT_FALSE(BuyShown());
        EXPECT_TRUE(f->s1image->Visible());
        const int beeps = App().BeepCount();
        EXPECT_EQ(PressBuy(), "");
        EXPECT_EQ(App().BeepCount(), beeps + 1);
        EXPECT_FALSE(f->RequestBusy);
        c.show();
        f->UpdateBuyControls();
        EXPECT_TRUE(BuyShown());
    }
    // With the slot back, Buy buys it.
    EXPECT_EQ(PressBuy(), "PPL!B7ABCDEF123#!PWpw#!ADPLWIN466#!AT1000#!SKPlayer123#!NC4#!LAen#");
}
