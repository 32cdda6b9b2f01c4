// The chat of a long evening: lines from a room through the main window's handler into the
// log, and a room's member list coming one "SL" line a member, each timed per thousand as the
// log and the list grow, so a log or list that is built again whole for every new line shows as
// a cost that climbs with its length. Then a room of the test host that floods its member with
// 100,000 chat lines and 100,000 joins over loopback: the resident memory before and after, the
// lines and members kept, and the longest time the window did not answer its event loop.
#include "core/application.h"
#include "core/clock.h"
#include "game/canvas.h"
#include "chatroom.h"
#include "game/chatprotocol.h"
#include "net/textclient.h"
#include "resident.h"
#include "rununtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
// The flooding room: true when the scenario ran as it should and its figures were printed.
bool Flood()
{
    constexpr int kFlood = 100000;
    Form1->LeaveChatRoom1Click(Form1);
    Form1->mChat->Lines.Clear();
    Form1->ListBox1->Items.Clear();
    ChatRoom room("Flood");
    room.FloodLines = kFlood;
    if (!room.Listen(0))
        return false;
    Form1->ChatRooms[1].Port = IntToStr(room.Port());
    Form1->ChatRooms[1].Address = "127.0.0.1";
    Form1->ChatAllowed = true;
    Form1->Alias = "Bench";
    const long before = ResidentKiB();
    // The window's answer: a timer that should run every 10 ms, and the longest gap seen.
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
    });
    beat.start(10);
    QElapsedTimer t;
    t.start();
    Form1->EnterChatRoom(1);
    const String last = "Flood" + IntToStr(kFlood % 97) + ": line " + IntToStr(kFlood) + " of the flood";
    // The last chat line comes just before the last join, which is dropped: the flood is over
    // when the last line is in the log and the room has sent everything.
    const bool done = RunUntil([&] {
        const int n = Form1->mChat->Lines.Count();
        return n >= 2 && (Form1->mChat->Lines[n - 1] == last || Form1->mChat->Lines[n - 2] == last);
    }, 300000, 20);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    beat.stop();
    const long after = ResidentKiB();
    const int lines = Form1->mChat->Lines.Count();
    const int members = Form1->ListBox1->Items.Count();
    // The notice itself has long left the log by now.
    const bool noticed = Form1->ChatMembersDropNoticed;
    if (!done || !noticed || members != kChatMembers || lines > kChatLogLines + kChatLogTrim || lines < kChatLogLines) {
        std::fprintf(stderr, "the flood did not run as it should: done %d, %d lines, %d members\n", done, lines, members);
        return false;
    }
    std::printf("flood of %d chat lines and %d joins over loopback\n", kFlood, kFlood);
    std::printf("  taken in          %10.1f ms\n", ms);
    std::printf("  resident before   %10ld KiB\n", before);
    std::printf("  resident after    %10ld KiB\n", after);
    std::printf("  log lines kept    %10d (bound %d + %d)\n", lines, kChatLogLines, kChatLogTrim);
    std::printf("  members listed    %10d (bound %d)%s\n", members, kChatMembers, noticed ? ", the rest noticed once" : "");
    std::printf("  longest unanswered %9lld ms\n", static_cast<long long>(longest));
    Form1->LeaveChatRoom1Click(Form1);
    return true;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    ManualClock clock;
    Clock::Install(&clock);
    Form1 = new TForm1;
    Form1->Created();
    Form1->Show();
    Form1->ShowChatPanel();
    Form1->SetChatMemberColumns();
    TTextClient room;
    const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::printf("lines  ms per 1000 lines\n");
    for (int b = 1; b <= batches; ++b) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i)
            Form1->ChatClientLineReceived(&room, "S0Member" + IntToStr(i % 37) + ": a line of an ordinary chat, " + IntToStr(i));
        app.processEvents();
        std::printf("%5d  %8.1f\n", b * 1000, double(t.nsecsElapsed()) / 1e6);
    }
    // The members as a room lists them: the event loop runs between the lines, as it does
    // between the reads of a socket.
    std::printf("members  ms per 1000 members\n");
    for (int b = 1; b <= batches; ++b) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i) {
            Form1->ChatClientLineReceived(&room, "SLMember" + IntToStr((b - 1) * 1000 + i));
            app.processEvents();
        }
        app.processEvents();
        std::printf("%7d  %8.1f\n", b * 1000, double(t.nsecsElapsed()) / 1e6);
    }
    // The room's lines and joins of a whole evening in one go, on the real clock.
    Clock::Install(nullptr);
    const bool flooded = Flood();
    delete Form1;
    Form1 = nullptr;
    return flooded ? 0 : 1;
}
