// A host that floods the main window's channels with bad lines while its boxes stay open, as a
// player who has not yet pressed OK leaves them: the lines and timer ticks go on, one channel
// never stacks a second box, and the client goes on as before once the boxes are answered.
// Real line servers on 127.0.0.1, the real main window, the manual clock.
#include "channelhost.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "lineserver.h"
#include "modalbox.h"
#include "net/basicclientsocket.h"
#include "ui/stdctrls.h"
#include "waitfor.h"

#include <gtest/gtest.h>
#include <random>

namespace {
class OpenBoxes : public ChannelHost {
protected:
    // Logged in and on the waiting channel, with the one-second timer running.
    void OnTheWaitingChannel()
    {
        f->LoggedIn = true;
        f->CountdownOn = true;
        f->OnWaitingChannel = true;
        f->SecondsToStart = 600;
        f->Timer1->SetEnabled(true);
        f->OpenSocket(4);
        ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1 && f->BasicClientSocket4->Socket()->Connected(); }));
    }
};

std::string Repeated(const std::string& line, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + "\r\n";
    return s;
}
}

// 8,000 buy lines without their digit and 5,000 lines of 2,100 bytes while the first error box
// is open and the clock ticks: one box, the rest counted in the status line; afterwards a good
// buy line still moves the session to the game channel.
TEST_F(OpenBoxes, AFloodOfBadLinesOnTheWaitingChannelLeavesOneBox)
{
    OnTheWaitingChannel();
    int boxes = 0;
    bool allRead = false;
    ScopedAnswerer answer([&](const MessageRecord&) {
        ++boxes;
        allRead = KeepOpenUntil([&] {
            if (App().HeldBackCount() < 12999)
                return false;
            clock.Advance(1000);   // the one-second timer goes on under the box
            return clock.NowMs() >= 5000;
        }, 120000);
        return int(mrOk);
    });
    wait.Send(Repeated("PPLACKBUYx", 8000) + Repeated("PPLACKWAT" + std::string(2091, 'w'), 5000));
    ASSERT_TRUE(WaitFor([&] { return boxes == 1 && App().OpenBoxes() == 0; }, 120000));
    EXPECT_TRUE(allRead);
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_TRUE(App().Messages()[0].IsError);
    EXPECT_EQ(App().HeldBackCount(), 12999);
    EXPECT_EQ(f->status->Caption(), "More messages came while a message box was open (12999 not shown)");
    EXPECT_TRUE(f->OnWaitingChannel);
    EXPECT_TRUE(f->BasicClientSocket4->Socket()->Connected());
    wait.SendLine("PPLACKBUY3");
    ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
    EXPECT_FALSE(f->OnWaitingChannel);
}

// Every box stays open until more lines have come on both channels and the clock has moved on,
// and each of those may open a box of its own: the boxes never stack beyond one per source.
TEST_F(OpenBoxes, BoxesAnsweredOnlyAfterMoreLinesAndTicksNeverStack)
{
    OnTheWaitingChannel();
    std::mt19937 rng(17);
    const char* const bad[] = {"PPLACKBUYx", "PPLACKBUY", "PPLACKWAT", "PPL!CARDRG1$Ax%A",
        "PPLGS$0D%0", "PPLST$4zz%4$8000001%8"};
    int mostOpen = 0, mostDepth = 0, answered = 0, sent = 0;
    auto sendSome = [&] {
        std::string burst;
        for (int i = 0; i < 20; ++i)
            burst += std::string(bad[rng() % 6]) + "\r\n";
        wait.Send(burst);
        sent += 20;
        clock.Advance(rng() % 3 * 500);
    };
    ScopedAnswerer answer([&](const MessageRecord&) {
        mostOpen = std::max(mostOpen, App().OpenBoxes());
        mostDepth = std::max(mostDepth, App().ModalDepth() + 1);
        // Held open for a few more bursts and ticks, whatever they bring.
        int rounds = 0;
        KeepOpenUntil([&] {
            if (sent < 4000)
                sendSome();
            return ++rounds > 5;
        }, 60000);
        ++answered;
        return int(mrOk);
    });
    for (int i = 0; i < 50 && sent < 4000; ++i) {
        sendSome();
        PumpEventsFor(5);
    }
    ASSERT_TRUE(WaitFor([&] { return App().OpenBoxes() == 0 && App().ModalDepth() == 0; }, 60000));
    EXPECT_GE(answered, 1);
    EXPECT_LE(mostOpen, 3);   // the waiting channel, the one-second timer, the ball timer
    EXPECT_LE(mostDepth, TApplication::MaxModalDepth);
    EXPECT_GT(App().HeldBackCount(), 0);
    EXPECT_TRUE(f->BasicClientSocket4->Socket()->Connected() || f->BasicClientSocket3->Socket()->Connected());
}
