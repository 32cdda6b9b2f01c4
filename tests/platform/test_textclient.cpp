// The line client as the chat uses it: its own buffer sizes on every connection, and its
// connect, line and disconnect events.
#include "core/application.h"
#include "core/clock.h"
#include "lineserver.h"
#include "net/retrydelay.h"
#include "net/textclient.h"
#include "waitfor.h"

#include <gtest/gtest.h>

namespace {
// Each test gets its own LineServer and a client aimed at it; the callbacks only record what
// arrives, and the tests poll those records through WaitFor.
class TextClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().ClearMessages();
        chat.Address = "127.0.0.1";
        chat.Port = server.PortText();
        // 2024 bytes hold a 2022-character line with its CR LF; the tests below cross that edge by
        // one byte.
        chat.ReadBufferSize = 2024;
        chat.WriteBufferSize = 1024;
        // Records 0 for a connected attempt and the client's LastError otherwise, so a failed
        // attempt shows as one entry carrying its code.
        chat.OnConnect = [this](TTextClient* c) { connects.push_back(c->Connected() ? 0 : c->LastError()); };
        chat.OnLineReceived = [this](TTextClient*, const String& line) { lines.push_back(line); };
        chat.OnDisconnect = [this](TTextClient*) { ++disconnects; };
    }
    LineServer server;
    TTextClient chat;
    std::vector<int> connects;
    std::vector<std::string> lines;
    int disconnects = 0;
};
}

TEST_F(TextClientTest, ChatSizedBuffersBoundLinesBothWays)
{
    chat.Open();
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && server.Accepted() == 1; }));
    EXPECT_EQ(connects[0], 0);

    server.Send(std::string(2022, 's') + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return lines.size() == 1; }));
    // 2023 characters plus CR LF is 2025 bytes, one past the read buffer: the long line is not
    // delivered, S1 arrives as the second line, and the overflow lands in the application's last
    // error.
    server.Send(std::string(2023, 't') + "\r\nS1\r\n");
    ASSERT_TRUE(WaitFor([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines[1], "S1");
    EXPECT_TRUE(App().LastError().find("read buffer") != std::string::npos);

    // A line of 1023 characters is refused by the 1024-byte write buffer, while a short one
    // reaches the server whole.
    EXPECT_FALSE(chat.SendLine("B" + std::string(1022, 'x')));
    EXPECT_TRUE(chat.SendLine("Bnick: hello"));
    ASSERT_TRUE(WaitFor([&] { return server.Lines(0).size() == 1; }));
    EXPECT_EQ(server.Lines(0)[0], "Bnick: hello");
}

TEST_F(TextClientTest, ServerCloseFiresDisconnectAndSendingStops)
{
    chat.Open();
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && server.Accepted() == 1; }));
    server.CloseLast();
    ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }));
    EXPECT_FALSE(chat.Connected());
    EXPECT_FALSE(chat.SendLine("L"));
}

TEST_F(TextClientTest, FailedAttemptReportsItsErrorAndNothingRetries)
{
    chat.Port = std::to_string(RefusingPort());
    chat.Open();
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1; }));
    // The refused attempt's code is what OnConnect records; pumping events afterwards shows no
    // second attempt.
    EXPECT_EQ(connects[0], 10061);
    PumpEventsFor(100);
    EXPECT_EQ(connects.size(), 1u);
}

TEST_F(TextClientTest, ClosingLeavesTheRoomLineOnTheWire)
{
    chat.Open();
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && server.Accepted() == 1; }));
    chat.SendLine("Rnick");
    // Close still lets the line sent just before it reach the server, and a close the client asks
    // for fires no OnDisconnect.
    chat.Close();
    ASSERT_TRUE(WaitFor([&] { return server.Lines(0).size() == 1; }));
    EXPECT_EQ(server.Lines(0)[0], "Rnick");
    EXPECT_EQ(disconnects, 0);
}

TEST(RetryDelay, RunsTheRetryOnceAfterOneSecondOnTheClock)
{
    ManualClock clock;
    // The delay reads time from the installed ManualClock; the inner scope destroys the delay
    // before the clock is uninstalled.
    Clock::Install(&clock);
    {
        TRetryDelay delay;
        int runs = 0;
        delay.Schedule([&] { ++runs; });
        EXPECT_TRUE(delay.Pending());
        clock.Advance(999);
        EXPECT_EQ(runs, 0);
        clock.Advance(1);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(delay.Pending());
        clock.Advance(5000);
        EXPECT_EQ(runs, 1);

        // A new failure while one retry waits replaces it instead of piling up.
        delay.Schedule([&] { runs += 10; });
        clock.Advance(500);
        delay.Schedule([&] { runs += 100; });
        clock.Advance(999);
        // 1499 after the first Schedule nothing has run, so the second Schedule replaced the first
        // and restarted the wait; 1000 after it only the +100 retry runs, making 101.
        EXPECT_EQ(runs, 1);
        clock.Advance(1);
        EXPECT_EQ(runs, 101);

        delay.Schedule([&] { runs = -1; });
        delay.Cancel();
        clock.Advance(2000);
        EXPECT_EQ(runs, 101);
    }
    Clock::Install(nullptr);
}

TEST_F(TextClientTest, BoundOverflowHandlerTakesTheLongLineInsteadOfTheErrorBox)
{
    std::vector<int> overflows;
    chat.OnLineTooLong = [&](TTextClient*, int longest) { overflows.push_back(longest); };
    chat.Open();
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && server.Accepted() == 1; }));
    // Two long lines in one piece, the second ending in CR at the buffer's edge.
    server.Send(std::string(5000, 'a') + "\r\n" + std::string(2023, 'b') + "\r\nSQ\r\n");
    ASSERT_TRUE(WaitFor([&] { return lines.size() == 1; }));
    EXPECT_EQ(lines[0], "SQ");
    // Both long lines report 2022, the longest the 2024-byte buffer takes, and with the handler
    // bound nothing reaches the application's messages.
    EXPECT_EQ(overflows, (std::vector<int>{2022, 2022}));
    EXPECT_TRUE(App().Messages().empty());
}
