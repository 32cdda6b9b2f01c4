// The chat of a long evening: lines from a room through the main window's handler into the
// log, and a room's member list coming one "SL" line a member, each timed per thousand as the
// log and the list grow, so a log or list that is built again whole for every new line shows as
// a cost that climbs with its length.
#include "core/application.h"
#include "core/clock.h"
#include "game/canvas.h"
#include "net/textclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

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
    delete Form1;
    Form1 = nullptr;
    Clock::Install(nullptr);
    return 0;
}
