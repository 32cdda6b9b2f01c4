// CPU time of the client over a played game (login, sales countdown and the reveal of the calls
// with the sound on) against the same span of wall time idle after start-up, on the real clock
// with the local test host in this process (so the host's own work counts against the client:
// the figures are an upper bound). Prints both, their ratio, and the share of one core during
// the reveal. Both start from a fresh program folder with the shipped files (no settings of an
// earlier run: the idle client has its sound off, as a new player's has), and the figures are
// printed only once the game ran whole: its calls revealed up to the bingo, the winners asked
// for and shown as the host named them, and no box shown.
//   game_cpu_bench [bingo index, default 6] [a fault of the test host, to see the checks stop it]
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/loginform.h"
#include "dialogs/winnersbox.h"
#include "freshfolder.h"
#include "game/langutils.h"
#include "game/startup.h"
#include "net/basicclientsocket.h"
#include "os/dataprotect.h"
#include "rununtil.h"
#include "testhost.h"
#include "ui/eproundbtn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyShippedFiles(folder.path().toStdString())) {
        std::fprintf(stderr, "no fresh program folder with the shipped files\n");
        return 1;
    }
    // Started in its folder, as installed: the language file is read from the working directory.
    QDir::setCurrent(folder.path());
    SetProgramFolder(folder.path().toStdString());
    dataprotect::SetKeyFile(folder.filePath("user.key").toStdString());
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
    // The host serves the pictures and sounds a game asks for (the pattern's grid, say).
    o.FilesFolder = std::string(PL_SOURCE_ROOT) + "/data/host";
    if (argc > 2)
        o.Fault = argv[2];
    CreateClientWindows();
    TForm1& f = *Form1;
    if (!App().Messages().empty() || !HasText(1300) || !f.SoundOn.empty()) {
        std::fprintf(stderr, "the start-up was not a fresh one: %zu boxes, texts %d, sound \"%s\"\n",
            App().Messages().size(), HasText(1300), f.SoundOn.c_str());
        return 1;
    }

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
    if (!host.Start()) {
        std::fprintf(stderr, "the test host did not start: %s\n",
            host.Received().empty() ? "" : host.Received().back().c_str());
        return 1;
    }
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
    int revealed = 0;
    if (!RunUntil([&] {
            if (f.GameRunning)
                revealed = std::max(revealed, f.CallIndex);
            return !f.GameRunning;
        }, 20 * 60000, 20)) {
        std::fprintf(stderr, "the game did not end\n");
        return 2;
    }
    const double revealCpu = CpuMs() - revealCpu0;
    const double revealWall = double(wall.elapsed() - revealWall0);
    // The game ran whole: every call up to the bingo revealed, the winners asked for and shown
    // as the host named them, and no box on the way (a box is a failure, or a window a player
    // would have to answer).
    const auto asked = [&] {
        return std::count_if(host.Received().begin(), host.Received().end(),
            [](const std::string& l) { return l.rfind("request: < PPL!GS", 0) == 0; });
    };
    const bool shown = RunUntil([&] { return asked() == 1 && winners->Visible(); }, 60000, 20);
    const double game = CpuMs() - c0;
    const double gameWall = double(wall.elapsed());
    if (revealed < bingo) {
        std::fprintf(stderr, "the game ended after %d of its %d calls to the bingo\n", revealed, bingo);
        return 2;
    }
    if (!shown || winners->wc1->Caption() != "Ann" || winners->WC3->Caption() != "Cy") {
        std::fprintf(stderr, "the winners were not asked for once and shown (asked %d times, shown %d, first \"%s\")\n",
            int(asked()), winners->Visible(), winners->wc1->Caption().c_str());
        return 2;
    }
    if (!App().Messages().empty()) {
        for (const MessageRecord& m : App().Messages())
            std::fprintf(stderr, "a box was shown during the game: %s\n", m.Text.c_str());
        return 2;
    }

    std::printf("client CPU time, sound on in the game (%d calls revealed, winners shown)\n", revealed);
    std::printf("  idle after start-up, %6.1f s:     %8.1f ms\n", spanMs / 1e3, idle);
    std::printf("  played game,         %6.1f s:     %8.1f ms\n", gameWall / 1e3, game);
    std::printf("  ratio game / idle:                 %8.2f\n", idle > 0 ? game / idle : 0.0);
    std::printf("  reveal, %6.1f s: %8.1f ms = %.3f %% of one core\n", revealWall / 1e3, revealCpu,
        100.0 * revealCpu / revealWall);
    DestroyClientWindows();
    return 0;
}
