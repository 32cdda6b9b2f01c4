// Any lines of the waiting and game channels to the logged-in main window on the offscreen
// platform, with timer ticks of the manual clock between them: the sales status, the game start
// with its calls, the reveal, the bingo and the game end must stay within their buffers and never
// hang. The first byte of an input sets the pictures (bits 0-1: the installation's pictures all
// there, all missing, all damaged, or every other one missing and the rest damaged; bit 2: the
// picture and file hosts refusing connections instead of naming none). Then each input line is
// one received line; its first byte says how many seconds pass before it and on which channel it
// arrives. Whatever the pictures, every game that starts ends within fifteen quiet minutes.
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
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {
ManualClock* gameClock = nullptr;
QTemporaryDir* folder = nullptr;
std::string refusingHost;

constexpr const char* kPictures[] = {"logo.gif", "NAgrid.gif", "grid.gif", "winnerbox.gif", "bingo.gif", "bde.gif",
    "bdblu.gif", "bdblua.gif", "bdred.gif", "bdreda.gif", "bdbla.gif", "bdblaa.gif", "bdgre.gif", "bdgrea.gif",
    "bdyel.gif", "bdyela.gif"};

std::string Shipped(const char* name)
{
    std::ifstream in(std::string(PL_SOURCE_ROOT) + "/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Start()
{
    folder = &StartFuzzClient("fuzz_gamelines",
        {"logo.gif", "NAgrid.gif", "grid.gif", "winnerbox.gif", "bingo.gif", "bde.gif", "bdblu.gif", "bdblua.gif",
            "bdred.gif", "bdreda.gif", "bdbla.gif", "bdblaa.gif", "bdgre.gif", "bdgrea.gif", "bdyel.gif",
            "bdyela.gif"},
        [] {
            gameClock = new ManualClock;
            Clock::Install(gameClock);
        });
    Form1->UserName = "ABCDEF123";
    Form1->FirstLogin = false;
    QTcpServer probe;   // bound once and released: connections to it are refused
    probe.listen(QHostAddress::LocalHost, 0);
    refusingHost = "127.0.0.1:" + std::to_string(probe.serverPort());
}

// The installation's pictures as the first byte sets them.
void SetPictures(unsigned char setting)
{
    const int mode = setting & 3;
    int i = 0;
    for (const char* name : kPictures) {
        const std::string path = folder->filePath(name).toStdString();
        const bool missing = mode == 1 || (mode == 3 && i % 2 == 0);
        const bool damaged = mode == 2 || (mode == 3 && i % 2 == 1);
        ++i;
        std::remove(path.c_str());
        if (missing)
            continue;
        std::ofstream(path, std::ios::binary)
            << (damaged ? std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00" "damaged", 20) : Shipped(name));
    }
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
    if (size == 0)
        return 0;
    const unsigned char setting = data[0];
    SetPictures(setting);
    Dispatch([&] {
        LogIn(f);
        if (setting & 4)
            f.ImageHost = f.FilesHost = refusingHost;
    });
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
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
    // Two quiet minutes (the countdown runs out), then the game, if one started, runs to its end
    // within fifteen: no picture can hold it.
    gameClock->Advance(2 * 60 * 1000);
    for (int minute = 2; minute < 15 && (f.GameRunning || f.PostGameWait); ++minute)
        gameClock->Advance(60 * 1000);
    if (f.GameRunning)
        std::abort();
    Dispatch([&] { f.ResetWithoutCards(); });
    App().ClearMessages();
    return 0;
}
