// The web login when its transfer does not come back whole: a login server that takes the post
// and goes silent, a reply cut off in the middle, the program quitting while the post waits.
// None of them holds the client for ever, and none of them lets a part of a reply in.
#include "clientfixture.h"
#include "httpresponder.h"
#include "net/nmhttp.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {
const char* kPath = "/divozerev/kvplay466.asp";
const std::string kReply = "URL&http://game.example/% chatip1:10.0.0.1% imageurl:img.example% files:files.example%";
}

class WebLoginTransfer : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Start();
        Form1->WebServer = http.HostPort();
        Form1->UserName = "amy";
        Form1->Password = "pw";
        Form1->GameHost = "before.example";
        Form1->Show();
    }
    void TearDown() override
    {
        App().ClearTerminated();
        ClientFixture::TearDown();
    }
    HttpResponder http;
};

TEST_F(WebLoginTransfer, NoWholeReplyChangesNothing)
{
    struct Case {
        const char* what;
        HttpReply reply;
        std::function<void()> meanwhile;   // run from the loop while the post waits
        bool failedConnection;            // else the program quits: no message at all
        int64_t waitedMs;                 // on the program's clock
    };
    HttpReply hang;
    hang.Hang = true;
    HttpReply cutChunked{200, kReply};
    cutChunked.Chunked = true;
    cutChunked.ChunkSize = 16;
    cutChunked.SendBodyBytes = 30;
    HttpReply cutShort{200, kReply};
    cutShort.SendBodyBytes = 25;
    HttpReply silentAfterAPart{200, kReply};
    silentAfterAPart.SendBodyBytes = 25;
    silentAfterAPart.End = HttpReply::Ending::Hold;
    const Case cases[] = {
        {"silent login server", hang, [this] { clock.Advance(30000); }, true, 30000},
        {"silent after a part of the reply", silentAfterAPart, [this] { clock.Advance(30000); }, true, 30000},
        {"cut chunked reply", cutChunked, nullptr, true, 0},
        {"reply short of its length", cutShort, nullptr, true, 0},
        {"the main window closes", hang, [] { Form1->Close(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.Route(kPath, c.reply);
        App().ClearMessages();
        App().ClearTerminated();
        Form1->WebLoginDone = false;
        const int64_t start = clock.NowMs();
        const String room1 = Form1->ChatRooms[1].Address;
        if (c.meanwhile)
            QTimer::singleShot(30, c.meanwhile);

        Dispatch([] { logindialog->AutoLogin(); });

        EXPECT_EQ(clock.NowMs() - start, c.waitedMs);
        if (c.failedConnection) {
            ASSERT_EQ(App().Messages().size(), 2u);
            EXPECT_EQ(App().Messages()[0].Text, "HTTP Connection Failed: Please try Again");
            EXPECT_TRUE(App().Messages()[1].IsError);
        } else {
            EXPECT_TRUE(App().Messages().empty()) << App().Messages().front().Text;
        }
        EXPECT_FALSE(Form1->WebLoginDone);
        EXPECT_EQ(Form1->GameHost, "before.example");
        EXPECT_EQ(Form1->ChatRooms[1].Address, room1);
        EXPECT_FALSE(logindialog->NMHTTP1->Connected());
        http.CloseHeld();
    }
}

// A login server whose reply never ends: the client stops it at its bound as a failed
// connection, keeps nothing of it, and the next login goes through.
TEST_F(WebLoginTransfer, AReplyWithoutEndIsStoppedAtItsBoundAndTheNextLoginWorks)
{
    HttpReply endless{200, kReply};
    endless.SendLength = false;
    endless.Endless = true;
    http.Route(kPath, endless);
    Dispatch([] { logindialog->AutoLogin(); });
    ASSERT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().Messages()[0].Text, "HTTP Connection Failed: Please try Again");
    EXPECT_TRUE(App().Messages()[1].IsError);
    EXPECT_EQ(App().Messages()[1].Text, "HTTP error: the reply was refused: it is larger than 1048576 bytes");
    EXPECT_FALSE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->GameHost, "before.example");
    EXPECT_FALSE(logindialog->NMHTTP1->Connected());
    EXPECT_LE(logindialog->NMHTTP1->ReceivedBytes(), 1048576);
    EXPECT_TRUE(logindialog->NMHTTP1->Body.empty());

    App().ClearMessages();
    http.Route(kPath, {200, kReply});
    Dispatch([] { logindialog->AutoLogin(); });
    EXPECT_TRUE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->GameHost, "game.example");
    EXPECT_EQ(Form1->ChatRooms[1].Address, "10.0.0.1");
}
