// Any reply of the request channel, routed as any request kind to the logged-in main window on
// the offscreen platform: the handlers of every reply kind must stay within their lines and
// slots. The first byte picks the request that was sent, the second the slot it was sent for,
// the rest is the reply line. After each reply the busy flag, the card slots and the boxes
// shown are as the reply's kind says: a reply that is no answer is dropped without a trace (the
// buy's aside, which reports the purchase unconfirmed), only the slot a reply was sent for
// takes faces or a ticket, and one reply shows at most a few boxes, one of them an error.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/cardstate.h"
#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/hostprotocol.h"
#include "game/langutils.h"
#include "game/slotrules.h"
#include "game/startup.h"
#include "os/dataprotect.h"
#include "support/check.h"
#include "support/fuzzclient.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <array>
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

// What a reply may change of a card slot.
struct Slot {
    String Serial, Ticket;
    int Count = 0;
    bool Bought = false;
    FaceCells<String> Cells;
    bool operator==(const Slot& o) const
    {
        return Serial == o.Serial && Ticket == o.Ticket && Count == o.Count && Bought == o.Bought &&
            SameItems(Cells, o.Cells);
    }
};

Slot SlotOf(int k)
{
    const BingoCard& c = *Form1->SlotCard(k);
    return {c.cardSerial, c.ticketCode, c.cardCount, c.bought, c.cellText};
}

// A small number of boxes for one reply: its own message, the channels that cannot open, and
// one error box at most.
constexpr size_t kMaxBoxesPerReply = 6;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Form1)
        Start();
    if (size < 2)
        return 0;
    TForm1& f = *Form1;
    const int sent = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const int slot = 1 + data[1] % 6;
    f.Requests.LineSent(sent, slot, "");
    f.CurrentCard = 1 + (data[1] / 6) % 6;
    f.RequestBusy = true;
    f.GameRunning = false;
    const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);

    std::array<Slot, 11> before;
    for (int k = 1; k <= 10; ++k)
        before[size_t(k)] = SlotOf(k);
    // With fewer than five seconds left, a buy that leaves the player without a card logs the
    // player off.
    const bool logOffDue = f.CountdownOn && f.LoggedIn && f.SecondsToStart < 5;
    App().ClearMessages();
    Dispatch([&] { f.RouteRequestReply(line); });

    size_t boxes = 0, errors = 0;
    for (const MessageRecord& m : App().Messages()) {
        ++boxes;
        errors += m.IsError ? 1 : 0;
    }
    FUZZ_CHECK(boxes <= kMaxBoxesPerReply);
    FUZZ_CHECK(errors <= 1);
    FUZZ_CHECK(f.Requests.SentKind() == -1);   // a reply answers its request once

    const ReplyRoute route = RouteRequestReply(sent, line);
    const bool failed = errors > 0;
    std::array<bool, 11> mayChange{};
    if (route.Kind == hmNone) {
        // Dropped: nothing changes; a buy's connection ended without its answer says so once.
        FUZZ_CHECK(f.RequestBusy == (sent != rqBuy));
        FUZZ_CHECK(boxes == (sent == rqBuy ? 1u : 0u) && !failed);
    } else if (route.Kind == hmOneSlot || route.Kind == hmBuy) {
        if (!failed)
            FUZZ_CHECK(!f.RequestBusy);
        mayChange[size_t(slot)] = true;
        if (route.Kind == hmOneSlot && !CardReplyOk(line))
            FUZZ_CHECK(boxes == 1 && !failed && App().Messages().front().Text == GetText(1309));
    } else if (route.Kind == hmAllSlots) {
        // Every slot that is not bought takes four faces and its serial, but a slot whose faces
        // are short of four or hold a number that is no ball is left empty and the damage is
        // told once; a first serial that is no number loads nothing and leaves the request busy.
        if (CardReplyOk(line)) {
            FUZZ_CHECK(f.RequestBusy == failed);
            for (int k = 1; k <= 10; ++k)
                mayChange[size_t(k)] = !failed && !before[size_t(k)].Bought;
            if (!failed) {
                const int first = HostIntField(line, 'A');
                bool outOfRange = false;
                for (int k = 1; k <= 10; ++k) {
                    if (before[size_t(k)].Bought)
                        continue;
                    if (FaceTextInRange(HostField(line, static_cast<char>('B' + k - 1)), 4)) {
                        FUZZ_CHECK(SlotOf(k).Count == 4 && SlotOf(k).Serial == SlotSerial(first, k));
                    } else {
                        outOfRange = true;
                        FUZZ_CHECK(SameItems(SlotOf(k).Cells, FaceCells<String>{}) && !SlotOf(k).Bought);
                    }
                }
                if (outOfRange)
                    FUZZ_CHECK(boxes == 1 && App().Messages().front().Text == GetText(1315));
            }
        } else {
            FUZZ_CHECK(!f.RequestBusy);
            FUZZ_CHECK(boxes == 1 && !failed && App().Messages().front().Text == GetText(1315));
        }
    } else if (route.Kind == hmLogin) {
        // Only a login read to its end clears the flag; the other forms leave it.
        if (LoginReplyForm(line) != lfOK)
            FUZZ_CHECK(f.RequestBusy && !failed);
        else if (!failed)
            FUZZ_CHECK(!f.RequestBusy && f.CurrentCard == 1);
    } else if (route.Kind == hmWinners) {
        FUZZ_CHECK(!f.RequestBusy);
    }
    if (sent == rqBuy && logOffDue && !f.CardBought && !failed) {
        // A buy answered with anything but its card, or not answered, ends in the log-off,
        // which clears every slot.
        FUZZ_CHECK(!f.LoggedIn);
        mayChange.fill(true);
    }
    for (int k = 1; k <= 10; ++k)
        if (!mayChange[size_t(k)])
            FUZZ_CHECK(SlotOf(k) == before[size_t(k)]);
    // A purchase is only ever for a slot a buy was sent for.
    for (int k = 7; k <= 10; ++k)
        FUZZ_CHECK(!SlotOf(k).Bought);
    App().ClearMessages();
    return 0;
}
