// The request channel's states without a window: a socket to a line server on 127.0.0.1 and the
// manual clock, the channel told of the socket's events as the main window tells it.
#include "core/clock.h"
#include "game/hostprotocol.h"
#include "game/requestchannel.h"
#include "lineserver.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"

#include <gtest/gtest.h>

namespace {
using State = TRequestChannel::State;

class RequestChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::Install(&clock);
        socket = new TBasicClientSocket;
        socket->Address = "127.0.0.1";
        socket->Port = host.PortText();
        socket->OnConnect = [this](TBasicClientSocket*, TLineSocket* s) {
            if (s->LastError() != 0) {
                ++failures;
                channel.RetryLater();
                return;
            }
            channel.Connected(failures);
            failures = 0;
        };
    }
    void TearDown() override
    {
        delete socket;
        Clock::Install(nullptr);
    }
    // What the window's opener does for the issued request.
    void Attempt()
    {
        channel.Retry().Cancel();
        channel.BeginAttempt();
        socket->Open();
    }
    bool Standing() { return socket->Socket()->Connected(); }

    ManualClock clock;
    LineServer host;
    TBasicClientSocket* socket = nullptr;   // made after the channel, as the window's is
    int failures = 0;
    int retries = 0;
    int bounds = 0;
    TRequestChannel channel{socket, [this] { ++retries; }, [this] { ++bounds; }};
};
}

// A buy from its issue to its bound: it is sent for the slot it was issued for, holds the
// request asked for meanwhile, and its bound passes once, 30 seconds after its line.
TEST_F(RequestChannel, ABuyHoldsWhatIsAskedForUntilItsBound)
{
    EXPECT_EQ(channel.Now(), State::Idle);
    ASSERT_TRUE(channel.Issue(rqBuy, 2));
    Attempt();
    EXPECT_EQ(channel.Now(), State::Connecting);
    ASSERT_TRUE(WaitFor([&] { return Standing(); }));
    EXPECT_EQ(channel.Now(), State::Connected);   // nothing has gone out yet
    ASSERT_TRUE(channel.Send("PPL!B7x", "1000"));
    EXPECT_EQ(channel.Now(), State::BuyAwaitingReply);
    EXPECT_EQ(channel.SentSlot(), 2);
    EXPECT_EQ(channel.SentSerial(), "1000");
    ASSERT_TRUE(WaitFor([&] { return host.Lines(0).size() == 1; }));
    EXPECT_EQ(host.Received(0), "PPL!B7x\r\n");

    // Asked for while the buy awaits its reply: held, and the buy stays what was issued.
    EXPECT_FALSE(channel.Issue(rqWinners, 1));
    EXPECT_EQ(channel.HeldKind(), rqWinners);
    EXPECT_EQ(channel.IssuedKind(), rqBuy);
    EXPECT_EQ(channel.IssuedSlot(), 2);
    EXPECT_FALSE(channel.GiveUpUnsentBuy());   // it has gone out

    clock.Advance(TRequestChannel::kReplyBoundMs - 1);
    EXPECT_EQ(bounds, 0);
    clock.Advance(1);
    EXPECT_EQ(bounds, 1);
    EXPECT_EQ(channel.EndSent(), rqBuy);
    channel.Close();
    EXPECT_EQ(channel.Now(), State::Idle);
    EXPECT_FALSE(channel.ReplyBound().Enabled());
    EXPECT_EQ(channel.ReleaseHeld(), rqWinners);
    EXPECT_EQ(channel.ReleaseHeld(), -1);
    clock.Advance(TRequestChannel::kReplyBoundMs);
    EXPECT_EQ(bounds, 1);
}

// A buy whose connection is refused waits for its retry; given up then, it is never tried again.
TEST_F(RequestChannel, ABuyWaitingForItsRetryIsGivenUp)
{
    socket->Port = std::to_string(RefusingPort());
    ASSERT_TRUE(channel.Issue(rqBuy, 1));
    Attempt();
    ASSERT_TRUE(WaitFor([&] { return failures == 1; }));
    EXPECT_EQ(channel.Now(), State::WaitingToRetry);
    clock.Advance(channel.Retry().PauseMs());
    EXPECT_EQ(retries, 1);   // the window makes the attempt again
    Attempt();
    EXPECT_EQ(channel.Now(), State::Connecting);
    ASSERT_TRUE(WaitFor([&] { return failures == 2; }));
    EXPECT_EQ(channel.Now(), State::WaitingToRetry);
    EXPECT_TRUE(channel.GiveUpUnsentBuy());
    EXPECT_EQ(channel.Now(), State::Idle);
    EXPECT_EQ(channel.IssuedKind(), -1);
    EXPECT_FALSE(channel.GiveUpUnsentBuy());
    clock.Advance(channel.Retry().PauseMs());
    EXPECT_EQ(retries, 1);
    // An attempt in progress is given up as well, and reports nothing.
    ASSERT_TRUE(channel.Issue(rqBuy, 1));
    Attempt();
    EXPECT_EQ(channel.Now(), State::Connecting);
    EXPECT_TRUE(channel.GiveUpUnsentBuy());
    EXPECT_EQ(channel.Now(), State::Idle);
    PumpEventsFor(50);   // whatever the given-up attempt still reported would count here
    EXPECT_EQ(failures, 2);
}
