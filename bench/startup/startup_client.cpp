// The client's start-up as the start-up benchmark times it: the program block of plwin32 itself,
// linked as plwin32 is, ended at the first round of its event loop once both windows are shown.
// Exits 3 when the start-up met a missing or broken file (it timed an error path, not the real
// one), telling what it met on standard error.
#include "core/application.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/startup.h"
#include "marks.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    StartupMark("main");
    // A box would wait for a player who is not there: it is answered and told below.
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    StartupHooks hooks;
    hooks.ApplicationReady = [] { StartupMark("app"); };
    hooks.WindowsShown = [] {
        StartupMark("shown");
        StartupObjects();
        QTimer::singleShot(0, qApp, [] {
            StartupMark("loop");
            const bool real = App().Messages().empty() && HasText(1300) && Form1 &&
                !Form1->adspace1->Picture.Empty();
            for (const MessageRecord& m : App().Messages())
                std::fprintf(stderr, "the start-up showed a box: %s\n", m.Text.c_str());
            if (!HasText(1300))
                std::fprintf(stderr, "the start-up found no language texts\n");
            else if (Form1 && Form1->adspace1->Picture.Empty())
                std::fprintf(stderr, "the start-up found no logo\n");
            QApplication::exit(real ? 0 : 3);
        });
    };
    return ClientStartup(argc, argv, hooks);
}
