// The HTTP component's bounds on how long a reply may take and how slowly it may come, on the
// manual clock: a reply that trickles (an honest length, a byte every five seconds) ends as a
// failed connection at its bound, while a slow but steady one above the floor comes whole.
#include "core/clock.h"
#include "core/exceptions.h"
#include "httpresponder.h"
#include "net/nmhttp.h"
#include "trickle.h"

#include <gtest/gtest.h>

TEST(HttpTimeBounds, ATrickleEndsAtItsBoundASteadyLineComesWhole)
{
    struct Case {
        const char* what;
        int totalMs;
        int64_t minRate;
        size_t bodyBytes, piece;
        int64_t stepMs;
        THTTPEnd end;
        int64_t endsBy;          // on the program's clock, from the start (0: not bounded)
        const char* error;
    };
    const Case cases[] = {
        {"a byte every 5 s under a total bound", 60000, 0, 600, 1, 5000, heTimedOut, 65000,
            "HTTP error: connection failed (the reply took longer than 60 seconds)"},
        {"a byte every 5 s under a rate floor", 0, 1000, 600, 1, 5000, heTooSlow, 65000,
            "HTTP error: connection failed (the reply came slower than 1000 bytes a second)"},
        {"just under the floor", 0, 1000, 200000, 990, 1000, heTooSlow, 61000,
            "HTTP error: connection failed (the reply came slower than 1000 bytes a second)"},
        {"a slow but steady line over three windows", 0, 1000, 200000, 1100, 1000, heComplete, 0, nullptr},
        {"a steady line within the total bound", 60000, 0, 50000, 1000, 1000, heComplete, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        Clock::Install(&clock);
        HttpResponder web;
        std::string body(c.bodyBytes, 'n');
        HttpReply r{200, body};
        r.SendBodyBytes = 1;
        r.End = HttpReply::Ending::Hold;
        web.Route("/slow", r);
        TNMHTTP http;
        http.TotalTimeoutMs = c.totalMs;
        http.MinBytesPerSecond = c.minRate;
        std::vector<std::string> events;
        http.OnConnectionFailed = [&] { events.push_back("connection failed"); };
        http.OnSuccess = [&] { events.push_back("success"); };
        Trickle trickle(web, clock, body.substr(1), c.piece, c.stepMs, [&] { return http.ReceivedBytes(); }, 1);
        try {
            http.Get(web.Url("/slow"));
            EXPECT_EQ(c.error, nullptr) << "no error raised";
        } catch (const EHTTPError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        trickle.Stop();
        EXPECT_EQ(http.LastEnd(), c.end);
        if (c.end == heComplete) {
            EXPECT_EQ(http.Body, body);
            EXPECT_EQ(events, std::vector<std::string>{"success"});
        } else {
            EXPECT_LE(clock.NowMs(), c.endsBy);
            EXPECT_GE(clock.NowMs(), c.endsBy - 6000);
            EXPECT_EQ(events, std::vector<std::string>{"connection failed"});
        }
        EXPECT_FALSE(http.Connected());
        web.CloseHeld();
        Clock::Install(nullptr);
    }
}
