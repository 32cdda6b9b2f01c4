// Any reply of the request channel, routed as any request kind to the logged-in main window on
// the offscreen platform: the handlers of every reply kind must stay within their lines and
// slots. The first byte picks the request that was sent, the second the slot it was sent for,
// the rest is the reply line.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/hostprotocol.h"
#include "game/langutils.h"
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
void Start()
{
    // Every file that a reply could make the client look for is there or refused by name, so
    // nothing goes to the network.
    StartFuzzClient("fuzz_requestreply", {"logo.gif", "NAgrid.gif", "grid.gif", "winnerbox.gif"});
    Form1->GameHost.clear();   // a request channel that cannot open: a message, no traffic
    Form1->ImageHost.clear();
    Form1->FilesHost.clear();
    Form1->UserName = "ABCDEF123";
    Form1->FirstLogin = false;
    Form1->LoggedIn = true;
    Form1->BuyAllowed = Form1->CardCountAllowed = true;
    Form1->GridPanel1->Show();
    for (int k = 1; k <= 10; ++k) {
        BingoCard* card = Form1->CardPanels[k]->bingoCards[1];
        card->cardCount = 4;
        card->LoadCards(std::string(100, 'A'), IntToStr(1000 + k));
    }
}

const int kKinds[] = {rqLogin, rqOneFace, rqTwoFaces, rqThreeFaces, rqFourFaces, rqBuy, rqAllSlots, rqWinners, 3};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Form1)
        Start();
    if (size < 2)
        return 0;
    TForm1& f = *Form1;
    f.SentRequest = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    f.SentSlot = 1 + data[1] % 6;
    f.CurrentCard = 1 + (data[1] / 6) % 6;
    f.RequestBusy = true;
    f.GameRunning = false;
    const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    Dispatch([&] { f.RouteRequestReply(line); });
    App().ClearMessages();
    return 0;
}
