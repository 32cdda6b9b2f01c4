// Lines from a chat room through the main window's line handler, as a room would send them,
// and through the protocol's readers: no line may crash the window or read outside itself, and
// each does what its kind says within its bounds. A text line shows its text (at most
// kChatTextLength characters) unless its name part holds an ignored name; a member's name is
// at most kChatNameLength characters in the list and the log; a room's line opens no box.
// The input is split into lines at LF; a first line beginning "I" names an ignored member.
#include "core/application.h"
#include "core/clock.h"
#include "game/canvas.h"
#include "game/chatprotocol.h"
#include "game/langutils.h"
#include "net/textclient.h"
#include "support/check.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
TForm1* Window()
{
    static TForm1* f = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_chatline";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        App().SetAnswerer([](const MessageRecord& m) { return m.Buttons == mbYesNo ? int(mrYes) : int(mrOk); });
        static ManualClock clock;
        Clock::Install(&clock);
        Form1 = new TForm1;
        Form1->Created();
        Form1->CurrentCard = 1;   // as the window's first resize makes it: the panel's layout needs a slot
        Form1->Alias = "FuzzPlayer";
        Form1->ChatNick = "FuzzPlayer";
        return Form1;
    }();
    return f;
}

String Last(const TStrings& s) { return s.Count() > 0 ? s[s.Count() - 1] : String(); }

// Whether the name part of a text line holds a stored name, read straight from the line.
bool Ignored(const std::string& line, const TIgnoreList& ignore)
{
    const std::string name = line.substr(2, kChatNameLength);
    for (const String& n : ignore)
        if (!n.empty() && name.find(n) != std::string::npos)
            return true;
    return false;
}

void CheckLine(TForm1& f, TTextClient& room, const std::string& line)
{
    TStrings& log = f.mChat->Lines;
    TStrings& members = f.ListBox1->Items;
    const int logCount = log.Count(), memberCount = members.Count();
    const String logLast = Last(log);
    const TChatLineKind kind = ChatLineKind(line);
    const String name = ChatLineName(line);
    FUZZ_CHECK(name.size() <= size_t(kChatNameLength) && ChatLineText(line).size() <= size_t(kChatTextLength));
    FUZZ_CHECK(name == (line.size() > 2 ? line.substr(2, kChatNameLength) : std::string()));
    Dispatch([&] { f.ChatClientLineReceived(&room, line); });

    FUZZ_CHECK(log.Count() <= logCount + 1 && members.Count() <= memberCount + 1);
    FUZZ_CHECK(Last(log).size() <= size_t(kChatTextLength));
    FUZZ_CHECK(Last(members).size() <= size_t(kChatNameLength));
    const bool logged = log.Count() != logCount || Last(log) != logLast;
    const bool listed = members.Count() > memberCount;
    switch (kind) {
    case clText:
        FUZZ_CHECK(logged != Ignored(line, f.IgnoreList));
        FUZZ_CHECK(!logged || Last(log) == line.substr(2, kChatTextLength));
        FUZZ_CHECK(!listed);
        break;
    case clJoined:
        FUZZ_CHECK(logged && Last(log) == name + " " + GetText(1509));
        FUZZ_CHECK(!listed || Last(members) == name);
        break;
    case clLeft:
        FUZZ_CHECK(logged && Last(log) == name + " " + GetText(1510));
        FUZZ_CHECK(!listed);
        break;
    case clListed:
        FUZZ_CHECK(!logged && (!listed || Last(members) == name));
        break;
    case clIdentify:
        FUZZ_CHECK(!logged && members.Count() == 0);
        break;
    case clClosed:
        FUZZ_CHECK(!logged);
        FUZZ_CHECK(!listed);
        FUZZ_CHECK(!f.ChatOpen);
        break;
    case clQuery:
    case clOther:
        FUZZ_CHECK(!logged && !listed);
        break;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm1* f = Window();
    static TTextClient room;   // never connected: answers to the room are simply not sent
    const std::string input(reinterpret_cast<const char*>(data), size);
    f->IgnoreList.Fill(String());
    f->IgnoreList[3] = "Bob";
    f->mChat->Lines.Clear();
    f->ListBox1->Items.Clear();
    f->ChatOpen = true;
    App().ClearMessages();
    size_t start = 0;
    bool first = true;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        if (first && !line.empty() && line[0] == 'I') {
            f->IgnoreList[1] = line.substr(1);
        } else {
            (void)ChatLineIgnored(line, f->IgnoreList);
            CheckLine(*f, room, line);
        }
        first = false;
        start = end + 1;
    }
    FUZZ_CHECK(App().Messages().empty());
    // Whatever arrived, the ignore click and a refresh still work on the list it left: a Yes
    // puts the member's name in a free slot (or says the list is full), in one question and one
    // message.
    if (f->ListBox1->Items.Count() > 0) {
        f->ListBox1->SetItemIndex(0);
        const String member = Trim(f->ListBox1->Items[0]);
        TIgnoreList before = f->IgnoreList;
        Dispatch([&] { f->ListBox1Click(f->ListBox1); });
        const auto& boxes = App().Messages();
        if (member.empty()) {
            FUZZ_CHECK(boxes.empty() && SameItems(f->IgnoreList, before));
        } else {
            FUZZ_CHECK(boxes.size() == 2 && boxes[0].Buttons == mbYesNo);
            int freeSlot = 0;
            for (int k = kIgnoreSlots; k >= 1; --k)
                freeSlot = before[k].empty() ? k : freeSlot;
            if (freeSlot == 0) {
                FUZZ_CHECK(SameItems(f->IgnoreList, before) && boxes[1].Text == GetText(1516));
            } else {
                before[freeSlot] = member;
                FUZZ_CHECK(SameItems(f->IgnoreList, before));
            }
        }
    }
    Dispatch([&] { f->Panel4Click(f->Panel4); });
    FUZZ_CHECK(f->ListBox1->Items.Count() == 0);
    return 0;
}
