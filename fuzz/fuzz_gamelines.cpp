// Any lines of the waiting and game channels to the logged-in main window on the offscreen
// platform, with timer ticks of the manual clock between them: the sales status, the game start
// with its calls, the reveal, the bingo and the game end must stay within their buffers and never
// hang. Each input line is one received line; its first byte says how many seconds pass before it
// and on which channel it arrives.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/startup.h"
#include "os/dataprotect.h"
#include "support/fuzzclient.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {
ManualClock* gameClock = nullptr;

void Start()
{
    StartFuzzClient("fuzz_gamelines",
        {"logo.gif", "NAgrid.gif", "grid.gif", "winnerbox.gif", "bingo.gif", "bde.gif", "bdblu.gif", "bdblua.gif",
            "bdred.gif", "bdreda.gif", "bdbla.gif", "bdblaa.gif", "bdgre.gif", "bdgrea.gif", "bdyel.gif",
            "bdyela.gif"},
        [] {
            gameClock = new ManualClock;
            Clock::Install(gameClock);
        });
    Form1->UserName = "ABCDEF123";
    Form1->FirstLogin = false;
}

// Logged in, with slot 1 bought for game 000001, the waiting channel live: no host to reach.
void LogIn(TForm1& f)
{
    f.GameHost.clear();
    f.ImageHost.clear();
    f.FilesHost.clear();
    f.WebServer.clear();
    f.PostGameWait = false;
    f.LoggedIn = true;
    f.CountdownOn = true;
    f.OnWaitingChannel = true;
    f.SecondsToStart = 60;
    f.Balance = "5.00";
    BingoCard* card = f.CardPanels[1]->bingoCards[1];
    card->cardCount = 1;
    card->LoadCards(std::string(25, 'A'), "1001");
    card->bought = true;
    card->ticketCode = "000001.00001.00001";
    f.CardBought = true;
    f.Timer1->SetEnabled(true);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Form1)
        Start();
    TForm1& f = *Form1;
    Dispatch([&] { LogIn(f); });
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t p = 0;
    while (p < input.size()) {
        size_t e = input.find('\n', p);
        if (e == std::string::npos)
            e = input.size();
        const std::string item = input.substr(p, e - p);
        p = e + 1;
        if (item.empty())
            continue;
        const unsigned char head = static_cast<unsigned char>(item[0]);
        gameClock->Advance(1000LL * (head % 64));
        const std::string line = item.substr(1);
        Dispatch([&] {
            if (head & 64)
                f.WaitLineReceived(line);
            else
                f.GameLineReceived(line);
        });
    }
    // The game, if one started, runs to its end.
    gameClock->Advance(15 * 60 * 1000);
    Dispatch([&] { f.ResetWithoutCards(); });
    App().ClearMessages();
    return 0;
}
