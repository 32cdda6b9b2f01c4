// Memory of the client over an evening of play: 100 whole games in a row against the local test
// host in this process, both on the manual clock (one host tick a second), a card bought in each
// game and the automatic login between them, the sound off. Prints the resident memory after
// games 1, 10 and 100. The host's own memory counts too: it keeps every line it logged (its size
// is printed) and the faces it offered, a few KiB a game together, so the figures are an upper
// bound of the client's. Argument: the number of games, 100 by default.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "dialogs/winnersbox.h"
#include "freshfolder.h"
#include "game/canvas.h"
#include "game/loginform.h"
#include "game/startup.h"
#include "net/basicclientsocket.h"
#include "os/dataprotect.h"
#include "resident.h"
#include "testhost.h"
#include "ui/eproundbtn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
// Lets the loopback traffic of this moment arrive: a few rounds of the event loop, a millisecond
// of real time at most, without moving the manual clock.
void Settle()
{
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (t.elapsed() < 1);
}

struct Evening {
    ManualClock& clock;
    TestHost& host;
    TForm1& f;
    int64_t seconds = 0;

    // One second of both clocks: the client's timers in two halves, then the host's tick.
    void Second()
    {
        clock.Advance(500);
        Settle();
        clock.Advance(500);
        host.Step();
        Settle();
        ++seconds;
    }
    // Plays seconds until condition holds; false after limit seconds.
    bool Until(const std::function<bool()>& condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            Settle();
            if (condition())
                return true;
            Second();
        }
        return condition();
    }
};
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    PrepareClientProcess();
    QApplication app(argc, argv);

    // A program folder of its own with the shipped files, so fetched pictures land there.
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyShippedFiles(folder.path().toStdString())) {
        std::fprintf(stderr, "no fresh program folder with the shipped files\n");
        return 1;
    }
    const fs::path data = fs::path(PL_SOURCE_ROOT) / "data";
    SetProgramFolder(folder.path().toStdString());
    dataprotect::SetKeyFile(folder.filePath("user.key").toStdString());
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    ManualClock clock;
    Clock::Install(&clock);

    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = INT_MAX;   // the host ticks when the evening says so
    o.SalesSeconds = 60;
    o.GameSeconds = 0;
    o.WaitLines = 1;
    o.WaitMs = 2;
    o.BingoIndex = 2;
    o.EndIndex = 3;
    o.Balance = "100000.00";
    o.AdSpace2 = "logo.gif";
    o.WinnersPicture = "winnerbox.gif";
    o.FilesFolder = (data / "host").string();
    CreateClientWindows();
    TForm1& f = *Form1;
    TestHost host(o);
    host.Log = nullptr;
    if (!host.Start()) {
        std::fprintf(stderr, "the test host did not start: %s\n",
            host.Received().empty() ? "" : host.Received().back().c_str());
        return 1;
    }
    // The sound off: the wave player plays in real time, and an evening compressed into a minute
    // would pile up its queue of calls faster than any player could hear them.
    f.OFF1Click(&f);
    f.WebServer = "127.0.0.1:" + std::to_string(host.WebPort());
    f.BasicClientSocket1->Port = std::to_string(host.RequestPort());
    f.BasicClientSocket3->Port = std::to_string(host.GamePort());
    f.BasicClientSocket4->Port = std::to_string(host.WaitPort());
    f.UserName = "bench1";
    f.Password = "pw";
    f.FirstLogin = false;   // no first-login windows

    Evening evening{clock, host, f};
    QElapsedTimer wall;
    wall.start();
    std::printf("%d games in a row, a card bought in each, on the manual clock\n", games);
    std::printf("  before the first login: %8ld KiB resident\n", ResidentKiB());
    std::fflush(stdout);
    logindialog->AutoLogin();
    for (int game = 1; game <= games; ++game) {
        BingoCard& card = *f.CardPanels[1]->bingoCards[1];
        const bool sales = evening.Until([&] {
            return f.LoggedIn && f.SalesStatusSeen && f.BuyAllowed && !f.RequestBusy && card.facesLoaded &&
                f.tbimage->Visible() && f.SecondsToStart > 30;
        }, 400);
        if (!sales) {
            std::fprintf(stderr, "game %d: sales did not open (logged in %d, sales %d, seconds %d)\n", game,
                f.LoggedIn, f.SalesStatusSeen, f.SecondsToStart);
            return 2;
        }
        f.tbimage->Click();
        if (!evening.Until([&] { return f.CardBought; }, 20)) {
            std::fprintf(stderr, "game %d: the card was not bought\n", game);
            return 2;
        }
        // A game counts when it was played to its end: its calls revealed up to the bingo, the
        // winners asked for and shown. A game that ends otherwise (terminated for missing calls,
        // say) stops the benchmark.
        const auto winnersAsked = [&] {
            return std::count_if(host.Received().begin(), host.Received().end(),
                [](const std::string& l) { return l.rfind("request: < PPL!GS", 0) == 0; });
        };
        const auto askedBefore = winnersAsked();
        winners->Hide();
        int revealed = 0;
        if (!evening.Until([&] { return f.GameRunning; }, 120) || !evening.Until([&] {
                if (f.GameRunning)
                    revealed = std::max(revealed, f.CallIndex);
                return !f.GameRunning;
            }, 300)) {
            std::fprintf(stderr, "game %d: the game did not start or end\n", game);
            return 2;
        }
        if (revealed < o.BingoIndex) {
            std::fprintf(stderr, "game %d: ended after %d of its calls\n", game, revealed);
            return 2;
        }
        if (!evening.Until([&] { return winnersAsked() == askedBefore + 1 && winners->Visible(); }, 30)) {
            std::fprintf(stderr, "game %d: the winners were not asked for and shown\n", game);
            return 2;
        }
        // The post-game wait, then the automatic login of the next game.
        if (!evening.Until([&] { return !f.PostGameWait && f.LoggedIn; }, 120)) {
            std::fprintf(stderr, "game %d: no automatic login after the game\n", game);
            return 2;
        }
        if (game == 1 || game == 10 || game == 100 || game == games) {
            // The host keeps every line it logged; its share is told apart.
            size_t hostLog = 0;
            for (const std::string& l : host.Received())
                hostLog += l.capacity() + sizeof l;
            std::printf("  after game %3d:        %8ld KiB resident (%lld s played, %.1f s real; the host's log %zu KiB,"
                " %zu boxes recorded)\n", game, ResidentKiB(), static_cast<long long>(evening.seconds),
                wall.elapsed() / 1e3, hostLog / 1024, App().Messages().size());
        }
        std::fflush(stdout);
    }
    host.Stop();
    DestroyClientWindows();
    Clock::Install(nullptr);
    return 0;
}
