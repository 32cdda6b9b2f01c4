// Lines from a chat room through the main window's line handler, as a room would send them,
// and through the protocol's readers: no line may crash the window or read outside itself.
// The input is split into lines at LF; a first line beginning "I" names an ignored member.
#include "core/application.h"
#include "core/clock.h"
#include "game/canvas.h"
#include "game/chatprotocol.h"
#include "net/textclient.h"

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
        Form1->Alias = "FuzzPlayer";
        Form1->ChatNick = "FuzzPlayer";
        return Form1;
    }();
    return f;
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
            (void)ChatLineKind(line);
            (void)ChatLineName(line);
            (void)ChatLineText(line);
            (void)ChatLineIgnored(line, f->IgnoreList);
            Dispatch([&] { f->ChatClientLineReceived(&room, line); });
        }
        first = false;
        start = end + 1;
    }
    // Whatever arrived, the ignore click and a refresh still work on the list it left.
    if (f->ListBox1->Items.Count() > 0) {
        f->ListBox1->SetItemIndex(0);
        Dispatch([&] { f->ListBox1Click(f->ListBox1); });
    }
    Dispatch([&] { f->Panel4Click(f->Panel4); });
    return 0;
}
