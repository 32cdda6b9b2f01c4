// The client against the local test host, both in this process on loopback: the web login, the
// game-host login and the move to the waiting channel, with nothing faked in between.
#include "../client/game/clientfixture.h"
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "testhost.h"
#include "waitfor.h"

#include <algorithm>

namespace {
class LoginEndToEnd : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        InstallShippedPictures();
        TestHostOptions o;
        o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
        // Pictures that come with the client, so nothing needs fetching.
        o.AdSpace2 = "logo.gif";
        o.WinnersPicture = "winnerbox.gif";
        o.FilesFolder = ShippedFolder() + "/host";   // the news of the first login
        host = std::make_unique<TestHost>(o);
        ASSERT_TRUE(host->Start());
        String web = "127.0.0.1:" + IntToStr(host->WebPort());
        Start("LoginServer=" + web + "\nGameHost=127.0.0.1\nRequestPort=" + IntToStr(host->RequestPort()) +
              "\nWaitPort=" + IntToStr(host->WaitPort()) + "\nGamePort=" + IntToStr(host->GamePort()) + "\n");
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
    std::unique_ptr<TestHost> host;
};
}

TEST_F(LoginEndToEnd, LoginReachesTheWaitingChannel)
{
    logindialog->Edit1->SetText("player1");
    logindialog->Edit2->SetText("secret");
    logindialog->Button1->Click();
    const bool reached = WaitFor([&] { return HostSaw("waiting: connected"); });
    for (const auto& m : App().Messages())
        if (!reached)
            ADD_FAILURE() << "box: " << m.Text;
    ASSERT_TRUE(reached);
    EXPECT_TRUE(HostSaw("POST /divozerev/kvplay466.asp"));
    EXPECT_TRUE(HostSaw("request: < PPL!G6player1#!PWsecret#!ADPLWIN466#!LAen#"));
    EXPECT_TRUE(Form1->LoggedIn);
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->OnWaitingChannel);
    EXPECT_EQ(Form1->Label9->Caption(), "TestPlayer");
    EXPECT_EQ(Form1->f_credits->Caption(), "10.00");
    EXPECT_EQ(Form1->GameHost, "127.0.0.1");
    EXPECT_EQ(Form1->ConnectRetries, 0);
    EXPECT_EQ(Form1->Jackpot->Caption(), "$-.--");
    // The login success saves the new player ID (the password only when it is remembered).
    EXPECT_NE(dir.Read("defaults.cfg").find("UN:player1#"), String::npos);
    EXPECT_EQ(dir.Read("defaults.cfg").find("secret"), String::npos);
    // The first login names an alias that does not end like the player ID.
    for (const auto& m : App().Messages())
        if (m.Text != "- TestPlayer -")
            ADD_FAILURE() << "unexpected box: " << m.Text;
    // The ten card slots were asked for and filled.
    ASSERT_TRUE(WaitFor([&] { return Form1->CardPanels[10]->bingoCards[1]->facesLoaded; }));
    EXPECT_TRUE(HostSaw("request: < PPL!S6"));
}
