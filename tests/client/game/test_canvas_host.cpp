// The main window's host channels against real line servers on 127.0.0.1, on the manual clock.
#include "channelhost.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "dialogs/badcomms.h"
#include "dialogs/dialogs.h"
#include "game/canvas.h"
#include "game/hostprotocol.h"
#include "lineserver.h"
#include "modalbox.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {
const char* const kNoHost =
    "Unable to Communicate with the Bingo Host: Your computer must be connected to the Internet.";

class HostChannels : public ChannelHost {
protected:
    static int Boxes(const std::string& text) { return BoxesWith(text); }
    // Lets a refused attempt come back.
    void WaitForRetries(int n) { ASSERT_TRUE(WaitFor([&] { return f->ConnectRetries == n; })) << n; }
};
}

TEST_F(HostChannels, ConnectSendsTheLoginLineAndTheReplyClosesTheChannel)
{
    f->Connect();
    ASSERT_TRUE(WaitFor([&] { return request.Accepted() == 1 && request.Lines(0).size() == 1; }));
    EXPECT_EQ(request.Received(0), "PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#\r\n");
    EXPECT_EQ(f->Credentials, "ABCDEF123#!PWpw#!ADPLWIN466");
    request.SendLine("PPL!LOGINOK$5 30%5");
    ASSERT_TRUE(WaitFor([&] { return !f->BasicClientSocket1->Socket()->Connected(); }));
}

TEST_F(HostChannels, ConnectRefusesWhileCardsAreBoughtAndStaysQuietDuringAGame)
{
    f->CardsPurchased = true;
    f->Connect();
    EXPECT_EQ(Boxes("You cannot re-connect, you already have cards purchased for this game"), 1);
    f->CardsPurchased = false;
    f->GameRunning = true;
    f->Connect();
    PumpEventsFor(50);
    EXPECT_EQ(request.Accepted(), 0);
    EXPECT_EQ(App().Messages().size(), 1u);
}

TEST_F(HostChannels, BuyLineCarriesTheCurrentSlotAndTheLastCredentials)
{
    f->Credentials = "ABCDEF123#!PWold#!ADPLWIN466";
    f->Alias = "Player123";
    f->CurrentCard = 2;
    BingoCard* card = f->CardPanels[2]->bingoCards[1];
    card->cardSerial = "7001";
    card->cardCount = 2;
    // The slot on the card area, as paging to it in the sales shows it.
    f->GridPanel1->Show();
    f->CardPanels[2]->Show();
    f->Button3Click(f);
    // Paging away before the connection stands does not change the slot that is bought.
    f->CurrentCard = 3;
    ASSERT_TRUE(WaitFor([&] { return request.Accepted() == 1 && request.Lines(0).size() == 1; }));
    EXPECT_EQ(request.Lines(0)[0], "PPL!B7ABCDEF123#!PWold#!ADPLWIN466#!AT7001#!SKPlayer123#!NC2#!LAen#");
}

TEST_F(HostChannels, WinnersReplyClearsTheBusyFlagAndAStrangeReplyIsDropped)
{
    f->PendingRequest = rqWinners;
    f->WinnersGameId = "000000";
    f->RequestBusy = true;
    f->OpenSocket(1);
    ASSERT_TRUE(WaitFor([&] { return request.Accepted() == 1 && request.Lines(0).size() == 1; }));
    EXPECT_EQ(request.Lines(0)[0], "PPL!GS000000##");
    request.SendLine("PPL!CARDRG1");
    ASSERT_TRUE(WaitFor([&] { return !f->BasicClientSocket1->Socket()->Connected(); }));
    EXPECT_TRUE(f->RequestBusy);

    f->OpenSocket(1);
    ASSERT_TRUE(WaitFor([&] { return request.Accepted() == 2 && request.Lines(1).size() == 1; }));
    request.SendLine("PPL!LOGINOK$1 5.00%1");
    ASSERT_TRUE(WaitFor([&] { return !f->RequestBusy; }));
}

TEST_F(HostChannels, RefusedHostIsRetriedAfterAPauseAndAlertsAfter90Failures)
{
    CreateDialogWindows();
    f->BasicClientSocket1->Port = std::to_string(RefusingPort());
    f->Connect();
    WaitForRetries(1);
    EXPECT_EQ(f->ProgressBar1->Position(), 1);
    // No tight loop: nothing more happens until the pause is over.
    PumpEventsFor(50);
    EXPECT_EQ(f->ConnectRetries, 1);
    clock.Advance(999);
    PumpEventsFor(20);
    EXPECT_EQ(f->ConnectRetries, 1);
    clock.Advance(1);
    WaitForRetries(2);
    for (int n = 3; n <= 90; ++n) {
        clock.Advance(1000);
        WaitForRetries(n);
    }
    EXPECT_EQ(f->ProgressBar1->Position(), 90);
    clock.Advance(1000);
    WaitForRetries(0);   // the 91st failure raises the alert, which resets the count
    EXPECT_EQ(f->ProgressBar1->Position(), 91);
    EXPECT_TRUE(Form3->Visible());   // the communication alert, shown without blocking
    clock.Advance(1000);
    WaitForRetries(1);   // and the attempts go on
    EXPECT_EQ(App().Messages().size(), 0u);
    DestroyDialogWindows();
}

TEST_F(HostChannels, WaitingChannelShowsZeroAfterTheAlert)
{
    f->BasicClientSocket4->Port = std::to_string(RefusingPort());
    f->ConnectRetries = 90;
    f->OpenSocket(4);
    WaitForRetries(0);
    EXPECT_EQ(f->ProgressBar1->Position(), 0);
}

TEST_F(HostChannels, AttemptsThatCannotStartShowTheirMessageAndAreNotRetried)
{
    struct Case {
        int channel;
        const char* host;
        const char* message;
    };
    const Case cases[] = {
        {1, "no-such-host.invalid", kNoHost},
        {1, "127.0.0.1\r\nPPL!S1", kNoHost},
        {1, "", kNoHost},
        {3, "127.0.0.1\x01", "Unable to Connext to 6000."},
        {4, "no-such-host.invalid", "Unable to Connext to 9990."},
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        f->GameHost = c.host;
        f->OpenSocket(c.channel);
        EXPECT_EQ(Boxes(c.message), 1) << c.host;
    }
    clock.Advance(5000);
    PumpEventsFor(50);
    EXPECT_EQ(f->ConnectRetries, 0);
    EXPECT_EQ(request.Accepted() + game.Accepted() + wait.Accepted(), 0);
    EXPECT_EQ(App().Messages().size(), 1u);
}

TEST_F(HostChannels, AnOpenerTakesOverFromAWaitingRetry)
{
    const String live = request.PortText();
    f->BasicClientSocket1->Port = std::to_string(RefusingPort());
    f->OpenSocket(1);
    WaitForRetries(1);
    f->BasicClientSocket1->Port = live;
    f->OpenSocket(1);
    ASSERT_TRUE(WaitFor([&] { return f->BasicClientSocket1->Socket()->Connected(); }));
    clock.Advance(2000);
    PumpEventsFor(50);
    EXPECT_EQ(request.Accepted(), 1);
    EXPECT_TRUE(f->BasicClientSocket1->Socket()->Connected());
}

TEST_F(HostChannels, WatchdogReopensASilentWaitingChannelWithoutAMessage)
{
    f->OnWaitingChannel = true;
    f->SecondsToStart = 50;
    f->OpenSocket(4);
    ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1 && f->BasicClientSocket4->Socket()->Connected(); }));

    f->TickWatchdog();   // arms
    EXPECT_EQ(f->WaitChannelArm, 50);
    f->SilenceSeconds = 30;
    wait.SendLine("not even PPL");   // any line counts as life
    ASSERT_TRUE(WaitFor([&] { return f->SilenceSeconds == 0; }));
    f->SilenceSeconds = 35;
    f->TickWatchdog();
    EXPECT_EQ(wait.Accepted(), 1);

    f->SilenceSeconds = 36;
    f->TickWatchdog();
    EXPECT_EQ(f->WaitChannelArm, 0);
    EXPECT_EQ(f->SilenceSeconds, 0);
    ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 2 && f->BasicClientSocket4->Socket()->Connected(); }));
    EXPECT_TRUE(App().Messages().empty());
    EXPECT_EQ(f->RevealCountdown, f->RevealPeriod);
}

TEST_F(HostChannels, RestartWithoutTheReopenMarkOnlyCloses)
{
    f->OnWaitingChannel = false;
    f->OpenSocket(3);
    ASSERT_TRUE(WaitFor([&] { return f->BasicClientSocket3->Socket()->Connected(); }));
    game.SendLine("PPLGS$0A%0$430%4");
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
    f->GameChannelArm = 12;
    f->RestartSocket(3);
    EXPECT_FALSE(f->BasicClientSocket3->Socket()->Connected());
    EXPECT_EQ(f->GameChannelArm, 12);
    PumpEventsFor(50);
    EXPECT_EQ(game.Accepted(), 1);
}

TEST_F(HostChannels, ReadBufferOverflowOnTheGameChannelIsReportedAndTheChannelStays)
{
    f->OpenSocket(3);
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1 && f->BasicClientSocket3->Socket()->Connected(); }));
    f->SilenceSeconds = 20;
    game.Send(std::string(3000, 'x') + "\r\nPPLACKWAT\r\n");
    ASSERT_TRUE(WaitFor([&] { return f->SilenceSeconds == 0; }));
    EXPECT_NE(App().LastError().find("read buffer"), std::string::npos);
    EXPECT_TRUE(f->BasicClientSocket3->Socket()->Connected());
}

// The game channel's own event opens a box (here the error box of an over-long line) that the
// player leaves open for a minute: the host's lines keep arriving and are read inside the box,
// so the silence watch, ticking all the while, never closes the channel.
TEST_F(HostChannels, GameChannelKeepsReadingWhileItsOwnBoxIsOpen)
{
    f->OnWaitingChannel = false;
    f->SecondsToStart = 100;
    f->OpenSocket(3);
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1 && f->BasicClientSocket3->Socket()->Connected(); }));
    f->TickWatchdog();   // arms
    // The silence count and the watchdog check, as the one-second game timer runs them.
    TTimer gameTimer(1000);
    int seconds = 0;
    gameTimer.OnTimer = [&] {
        ++f->SilenceSeconds;
        if (++seconds % 9 == 0)
            f->TickWatchdog();
    };
    gameTimer.SetEnabled(true);

    int readInside = 0;
    int64_t nextLineAt = clock.NowMs() + 10000;
    ScopedAnswerer answer([&](const MessageRecord& box) {
        EXPECT_TRUE(box.IsError);
        KeepOpenFor(clock, 60000, 1000, [&] {
            if (clock.NowMs() < nextLineAt)
                return;
            nextLineAt += 10000;
            game.SendLine("PPLACKWAT");
            readInside += WaitFor([&] { return f->SilenceSeconds == 0; });
        });
        return int(mrOk);
    });
    game.Send(std::string(3000, 'x') + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return !App().Messages().empty() && App().ModalDepth() == 0; }, 10000));
    gameTimer.SetEnabled(false);
    EXPECT_NE(App().LastError().find("read buffer"), std::string::npos);
    EXPECT_EQ(readInside, 5);
    EXPECT_GE(clock.NowMs(), 60000);
    EXPECT_EQ(game.Accepted(), 1) << "the channel was never reopened";
    EXPECT_TRUE(f->BasicClientSocket3->Socket()->Connected());
    EXPECT_NE(f->GameChannelArm, 999);
}

namespace {
// A request port that resets every connection it takes (an abortive close: SO_LINGER 0), at
// once or once the request line has come.
class ResettingServer : public QObject {
public:
    explicit ResettingServer(bool afterTheLine)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this, afterTheLine] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++accepted_;
                if (!afterTheLine) {
                    Reset(s);
                    continue;
                }
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (s->canReadLine()) {
                        lines_.push_back(s->readLine().toStdString());
                        Reset(s);
                    }
                });
            }
        });
    }
    std::string PortText() const { return std::to_string(server_.serverPort()); }
    int Accepted() const { return accepted_; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    static void Reset(QTcpSocket* s)
    {
        const linger off{1, 0};
        ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        s->abort();   // closes the socket, which with the linger off sends a reset
        s->deleteLater();
    }
    QTcpServer server_;
    int accepted_ = 0;
    std::vector<std::string> lines_;
};
}

// A request channel that resets every connection at the login: whether the reset comes before
// the login line or after it, the attempt failed as a refused one does. It is counted on the
// progress bar and made again after the pause, and the player is told that the Bingo Host cannot
// be reached: the communication alert after 90 failures in a row.
TEST_F(HostChannels, ALoginWhoseConnectionsAreResetIsRetriedAsARefusedOneAndAlerts)
{
    CreateDialogWindows();
    for (bool afterTheLine : {false, true}) {
        SCOPED_TRACE(afterTheLine ? "reset after the login line" : "reset at once");
        ResettingServer host(afterTheLine);
        Form3->Hide();
        f->BasicClientSocket1->Port = host.PortText();
        f->Connect();
        ASSERT_NO_FATAL_FAILURE(WaitForRetries(1));
        EXPECT_EQ(f->ProgressBar1->Position(), 1);
        for (int n = 2; n <= 90; ++n) {
            clock.Advance(1000);
            ASSERT_NO_FATAL_FAILURE(WaitForRetries(n));
        }
        EXPECT_FALSE(Form3->Visible());
        clock.Advance(1000);
        ASSERT_NO_FATAL_FAILURE(WaitForRetries(0));   // the 91st failure: the alert
        EXPECT_TRUE(Form3->Visible());
        EXPECT_GE(host.Accepted(), 91);
        if (afterTheLine) {
            EXPECT_GE(host.Lines().size(), 91u);
            EXPECT_EQ(host.Lines().front(), "PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#\r\n");
        }
        EXPECT_EQ(App().Messages().size(), 0u);
        f->BasicClientSocket1->Close();
        f->Requests.Retry().Cancel();
        f->ConnectRetries = 0;
    }
    DestroyDialogWindows();
}
