// CPU time of the client over a played game (login, sales countdown and the reveal of the calls
// with the sound on) against the same span of wall time idle after start-up, on the real clock
// with the local test host in this process (so the host's own work counts against the client:
// the figures are an upper bound). Prints both, their ratio, and the share of one core during
// the reveal. Argument: the bingo index (calls revealed before the bingo), 6 by default.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/loginform.h"
#include "game/startup.h"
#include "net/basicclientsocket.h"
#include "rununtil.h"
#include "testhost.h"
#include "ui/eproundbtn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    const int bingo = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    PrepareClientProcess();
    QApplication app(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });

    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.SalesSeconds = 30;
    o.WaitLines = 1;
    o.WaitMs = 200;
    o.BingoIndex = bingo;
    o.EndIndex = bingo + 1;
    o.AdSpace2 = "logo.gif";
    o.WinnersPicture = "winnerbox.gif";
    CreateClientWindows();
    TForm1& f = *Form1;

    // The span of a game: the sales, the first call, the calls up to the bingo, the thirty
    // seconds after it.
    const int spanMs = (o.SalesSeconds + 10 + 9 * bingo + 30) * 1000;
    std::printf("idle after start-up for %d s ...\n", spanMs / 1000);
    std::fflush(stdout);
    double c0 = CpuMs();
    RunFor(std::getenv("PL_BENCH_NO_IDLE") ? 0 : spanMs);
    const double idle = CpuMs() - c0;

    // The host starts its sales now, so the login meets the countdown at its start.
    TestHost host(o);
    host.Log = nullptr;
    if (!host.Start())
        return 1;
    f.SoundOn = "TRUE";
    f.RevealPeriod = 9;
    f.WebServer = "127.0.0.1:" + std::to_string(host.WebPort());
    f.BasicClientSocket1->Port = std::to_string(host.RequestPort());
    f.BasicClientSocket3->Port = std::to_string(host.GamePort());
    f.BasicClientSocket4->Port = std::to_string(host.WaitPort());
    f.UserName = "bench1";
    f.Password = "pw";
    f.FirstLogin = false;   // no first-login windows in the figures

    std::printf("a played game (%d calls to the bingo) ...\n", bingo);
    std::fflush(stdout);
    QElapsedTimer wall;
    wall.start();
    c0 = CpuMs();
    logindialog->AutoLogin();
    const bool sales = RunUntil([&] { return f.SalesStatusSeen && f.BuyAllowed && !f.RequestBusy &&
        f.CardPanels[1]->bingoCards[1]->facesLoaded; }, 60000);
    if (!sales) {
        std::fprintf(stderr, "sales did not open (logged in %d, sales %d, waiting channel %d)\n", f.LoggedIn,
            f.SalesStatusSeen, f.OnWaitingChannel);
        for (const std::string& l : host.Received())
            std::fprintf(stderr, "  host: %s\n", l.substr(0, 100).c_str());
        return 2;
    }
    f.tbimage->Click();
    if (!RunUntil([&] { return f.GameRunning; }, 60000)) {
        std::fprintf(stderr, "the game did not start (card bought: %d)\n", f.CardBought);
        return 2;
    }
    const double revealCpu0 = CpuMs();
    const qint64 revealWall0 = wall.elapsed();
    if (!RunUntil([&] { return !f.GameRunning; }, 20 * 60000)) {
        std::fprintf(stderr, "the game did not end\n");
        return 2;
    }
    const double revealCpu = CpuMs() - revealCpu0;
    const double revealWall = double(wall.elapsed() - revealWall0);
    const double game = CpuMs() - c0;
    const double gameWall = double(wall.elapsed());

    std::printf("client CPU time, sound on\n");
    std::printf("  idle after start-up, %6.1f s:     %8.1f ms\n", spanMs / 1e3, idle);
    std::printf("  played game,         %6.1f s:     %8.1f ms\n", gameWall / 1e3, game);
    std::printf("  ratio game / idle:                 %8.2f\n", idle > 0 ? game / idle : 0.0);
    std::printf("  reveal, %6.1f s: %8.1f ms = %.3f %% of one core\n", revealWall / 1e3, revealCpu,
        100.0 * revealCpu / revealWall);
    DestroyClientWindows();
    return 0;
}
