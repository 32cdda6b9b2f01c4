// The chat log of a long evening: lines from a room through the main window's handler into the
// log, timed per thousand lines as the log grows, so a log that redraws itself whole for every
// new line shows as a cost that climbs with its length.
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
    delete Form1;
    Form1 = nullptr;
    Clock::Install(nullptr);
    return 0;
}
