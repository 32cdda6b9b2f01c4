// What runs while a handler waits in a nested loop (an open message box, an HTTP transfer):
// lines of the handler's own channel, timer ticks on the manual clock, media notices, another
// box, and the freeing of sockets closed meanwhile. Real loopback sockets, real nested loops.
#include "core/application.h"
#include "core/clock.h"
#include "lineserver.h"
#include "media/mediaplayer.h"
#include "modalbox.h"
#include "net/basicclientsocket.h"
#include "net/nmhttp.h"
#include "tempdir.h"
#include "wavfile.h"
#include "waitfor.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A client socket on its own line server; the handler records each line and the box depth it
// ran at, then does what the test asks.
struct Channel {
    Channel()
    {
        client = std::make_unique<TBasicClientSocket>();
        client->Address = "127.0.0.1";
        client->Port = server.PortText();
        client->OnConnect = [this](TBasicClientSocket*, TLineSocket* s) {
            if (s->LastError() == 0)
                s->OnLine = [this](const String& line) {
                    lines.push_back(line);
                    depths.push_back(App().ModalDepth());
                    if (onLine)
                        onLine(line);
                };
        };
        client->Open();
        connected = WaitFor([&] { return server.Accepted() == 1 && client->Socket()->Connected(); });
    }

    LineServer server;
    std::unique_ptr<TBasicClientSocket> client;
    bool connected = false;
    std::vector<std::string> lines;
    std::vector<int> depths;
    std::function<void(const String&)> onLine;
};
}

// The channel's handler shows a box; the lines behind the one that opened it are handled while
// it is open, whether they came in the same packet or only once the box was up.
TEST(NestedLoops, LinesBehindTheOneWhoseHandlerShowsABoxAreHandledWhileItIsOpen)
{
    for (bool samePacket : {true, false}) {
        SCOPED_TRACE(samePacket ? "same packet" : "sent while the box is open");
        App().ClearMessages();
        Channel ch;
        ASSERT_TRUE(ch.connected);
        bool handledInside = false;
        ScopedAnswerer answer([&](const MessageRecord&) {
            if (!samePacket)
                ch.server.Send("second\r\nthird\r\n");
            handledInside = KeepOpenUntil([&] { return ch.lines.size() == 3; });
            return int(mrOk);
        });
        ch.onLine = [&](const String& line) {
            if (line == "first")
                ShowMessage("a box in the line handler");
        };
        ch.server.Send(samePacket ? "first\r\nsecond\r\nthird\r\n" : "first\r\n");
        ASSERT_TRUE(WaitFor([&] { return App().Messages().size() == 1 && App().ModalDepth() == 0; }));
        EXPECT_TRUE(handledInside);
        EXPECT_EQ(ch.lines, (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_EQ(ch.depths, (std::vector<int>{0, 1, 1}));
        ch.onLine = nullptr;
        ch.server.SendLine("after");
        ASSERT_TRUE(WaitFor([&] { return ch.lines.size() == 4; }));
        EXPECT_EQ(ch.depths.back(), 0);
    }
}

// A handler that runs inside the box may end the connection or the component itself: the
// handler that opened the box returns normally and no further line is delivered.
TEST(NestedLoops, AHandlerInsideTheBoxMayCloseOrDestroyTheSocket)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        App().ClearMessages();
        Channel ch;
        ASSERT_TRUE(ch.connected);
        bool outerReturned = false;
        ScopedAnswerer answer([&](const MessageRecord&) {
            KeepOpenUntil([&] { return ch.lines.size() == 2; });
            PumpEventsFor(50);   // the line behind the closing one stays away
            return int(mrOk);
        });
        ch.onLine = [&](const String& line) {
            if (line == "box") {
                ShowMessage("open");
                outerReturned = true;
            } else if (line == "end") {
                if (destroy)
                    ch.client.reset();
                else
                    ch.client->Close();
            }
        };
        ch.server.Send("box\r\nend\r\nlost\r\n");
        ASSERT_TRUE(WaitFor([&] { return outerReturned; }));
        PumpEventsFor(50);
        EXPECT_EQ(ch.lines, (std::vector<std::string>{"box", "end"}));
        if (!destroy) {
            EXPECT_FALSE(ch.client->Socket()->Connected());
        }
        EXPECT_EQ(App().LastError(), "");
    }
}

// Timer ticks go on while a box is open, and a tick may open a second box, which then holds
// the first one's loop until it is answered.
TEST(NestedLoops, TimerTicksAndASecondBoxRunWhileABoxIsOpen)
{
    ManualClock clock;
    Clock::Install(&clock);
    App().ClearMessages();
    std::vector<std::string> log;
    TTimer ticker(1000);
    int ticks = 0;
    ticker.OnTimer = [&] {
        ++ticks;
        log.push_back("tick " + std::to_string(ticks) + " depth " + std::to_string(App().ModalDepth()));
        if (ticks == 3)
            ShowMessage("second");
    };
    ScopedAnswerer answer([&](const MessageRecord& box) {
        if (box.Text == "first")
            KeepOpenFor(clock, 10000, 1000);
        else
            KeepOpenFor(clock, 2000, 500);
        log.push_back("answer " + box.Text + " at " + std::to_string(clock.NowMs()));
        return int(mrOk);
    });
    ticker.SetEnabled(true);
    ShowMessage("first");
    ticker.SetEnabled(false);
    Clock::Install(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"tick 1 depth 1", "tick 2 depth 1", "tick 3 depth 1",
                       "tick 4 depth 2", "tick 5 depth 2", "answer second at 5000", "tick 6 depth 1",
                       "tick 7 depth 1", "tick 8 depth 1", "tick 9 depth 1", "tick 10 depth 1",
                       "answer first at 10000"}));
    EXPECT_EQ(clock.NowMs(), 10000);
}

// A sound's completion notice is delivered while a box is open.
TEST(NestedLoops, MediaNoticeArrivesWhileABoxIsOpen)
{
    ScopedTempDir dir;
    WriteWav(dir.File("short.wav"), 40);
    TMediaPlayer player;
    int notices = 0;
    int depth = -1;
    player.OnNotify = [&](TObject*) {
        ++notices;
        depth = App().ModalDepth();
    };
    ScopedAnswerer answer([&](const MessageRecord&) {
        EXPECT_TRUE(KeepOpenUntil([&] { return notices == 1; }));
        return int(mrOk);
    });
    player.FileName = dir.File("short.wav");
    player.Open();
    player.Notify = true;
    player.Play();
    ShowMessage("while it plays");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(player.Mode(), mpStopped);
}

// A channel that retries a refused host many times while a long nested loop runs: every closed
// socket is freed inside that loop, also one released by the very event that opened the loop
// (which the toolkit's deferred delete would hold until the loop ends).
TEST(NestedLoops, SocketsClosedDuringALongNestedLoopAreFreedInIt)
{
    enum Loop { Box, HttpTransfer };
    constexpr int kAttempts = 100;
    for (Loop kind : {Box, HttpTransfer}) {
        SCOPED_TRACE(kind == Box ? "message box" : "HTTP transfer");
        PumpEventsFor(20);
        const int before = TBasicClientSocket::LiveSockets();
        const auto alive = [&] { return TBasicClientSocket::LiveSockets() - before; };
        TBasicClientSocket channel;
        channel.Address = "127.0.0.1";
        channel.Port = std::to_string(RefusingPort());
        int failures = 0;
        int mostAlive = 0;
        bool allFreedInside = false;
        // True once the retries are over and every socket is gone, seen from inside the loop.
        const auto retriesDoneAndFreed = [&] {
            mostAlive = std::max(mostAlive, alive());
            if (failures >= kAttempts && alive() == 0)
                allFreedInside = true;
            return allFreedInside;
        };

        LineServer web;   // answers the transfer only when the retries are over
        TNMHTTP http;
        QElapsedTimer sinceDone;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (web.Accepted() != 1 || failures < kAttempts)
                return;
            if (!sinceDone.isValid())
                sinceDone.start();
            if (retriesDoneAndFreed() || sinceDone.elapsed() > 2000) {
                answerer.stop();
                web.Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
                web.CloseLast();
            }
        });
        ScopedAnswerer answer([&](const MessageRecord&) {
            KeepOpenUntil(retriesDoneAndFreed);
            return int(mrOk);
        });

        channel.OnConnect = [&](TBasicClientSocket* c, TLineSocket*) {
            ++failures;
            if (failures < kAttempts)
                c->Open();
            if (failures != 1)
                return;
            // This event also takes over from the attempt it just started, as an opener does,
            // and then opens the long loop: the abandoned socket goes inside that loop too.
            c->Open();
            if (kind == Box) {
                ShowMessage("long box");
            } else {
                answerer.start(1);
                http.Get("http://127.0.0.1:" + web.PortText() + "/long");
            }
        };
        channel.Open();
        ASSERT_TRUE(WaitFor([&] { return failures >= kAttempts && App().ModalDepth() == 0 && !http.Connected(); },
            20000));
        EXPECT_TRUE(allFreedInside);
        EXPECT_LE(mostAlive, 2) << "the attempt in progress and at most one on its way out";
        if (kind == HttpTransfer) {
            EXPECT_EQ(http.Body, "ok");
        }
        EXPECT_EQ(alive(), 0);
    }
}

// Connections that the host ends: a reply line and the close behind it (the request channel,
// whose handler closes too, and a channel whose handler leaves it), and a channel the host drops
// while it is idle (a waiting or game channel). Each such socket is freed by the loop that runs,
// a long box's loop too; none stays until the program ends.
TEST(NestedLoops, SocketsTheHostClosesAreFreed)
{
    enum Ending { ReplyAndCloseHandlerCloses, ReplyAndClose, DroppedWhileIdle };
    constexpr int kConnections = 30;
    for (Ending ending : {ReplyAndCloseHandlerCloses, ReplyAndClose, DroppedWhileIdle})
        for (bool inBox : {false, true}) {
            SCOPED_TRACE(std::string(ending == ReplyAndCloseHandlerCloses ? "reply, the handler closes"
                    : ending == ReplyAndClose                             ? "reply and close"
                                                                          : "dropped while idle") +
                (inBox ? ", inside a box" : ""));
            PumpEventsFor(20);
            const int before = TBasicClientSocket::LiveSockets();
            const auto alive = [&] { return TBasicClientSocket::LiveSockets() - before; };
            LineServer host;
            TBasicClientSocket channel;
            channel.Address = "127.0.0.1";
            channel.Port = host.PortText();
            int ended = 0;
            int mostAlive = 0;
            channel.OnConnect = [&](TBasicClientSocket* c, TLineSocket* s) {
                ASSERT_EQ(s->LastError(), 0);
                s->OnLine = [&, c](const String&) {
                    if (ending == ReplyAndCloseHandlerCloses) {
                        c->Close();
                        ++ended;
                    }
                };
            };
            channel.OnDisconnect = [&](TBasicClientSocket*, TLineSocket*) { ++ended; };
            const auto run = [&] {
                for (int i = 0; i < kConnections; ++i) {
                    channel.Open();
                    ASSERT_TRUE(WaitFor([&] { return host.Accepted() == i + 1 && channel.Socket()->Connected(); }));
                    if (ending != DroppedWhileIdle)
                        host.SendLine("PPL!LOGINOK");
                    host.CloseLast();
                    ASSERT_TRUE(WaitFor([&] { return ended == i + 1; })) << i;
                    mostAlive = std::max(mostAlive, alive());
                    // Freed by the loop that runs now, before the next connection is made.
                    ASSERT_TRUE(WaitFor([&] { return alive() == 0; })) << "connection " << i << " stays";
                }
            };
            if (inBox) {
                ScopedAnswerer answer([&](const MessageRecord&) {
                    run();
                    return int(mrOk);
                });
                ShowMessage("a long box");
            } else {
                run();
            }
            EXPECT_EQ(ended, kConnections);
            EXPECT_LE(mostAlive, 1);
            EXPECT_EQ(alive(), 0);
        }
}
