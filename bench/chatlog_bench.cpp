// The chat of a long evening: lines from a room through the main window's handler into the
// log, and a room's member list coming one "SL" line a member, each timed per thousand as the
// log and the list grow, so a log or list that is built again whole for every new line shows as
// a cost that climbs with its length. Then a room of the test host that floods its member with
// 100,000 chat lines and 100,000 joins over loopback: the resident memory before and after, the
// lines and members kept, and the longest time the window did not answer its event loop.
// Every round starts a new main window in a fresh program folder; each figure is the median of
// the rounds with the best beside it, printed only once every round's log and list hold what
// was sent to them (within their bounds) and every flood ran to its end.
//   chatlog_bench [thousands of lines and members, default 10] [rounds, default 5]
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "chatroom.h"
#include "freshfolder.h"
#include "game/chatprotocol.h"
#include "net/textclient.h"
#include "resident.h"
#include "rununtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void NewMainWindow()
{
    delete Form1;
    App().ClearMessages();
    Form1 = new TForm1;
    Form1->Created();
    Form1->Show();
    Form1->ShowChatPanel();
    Form1->SetChatMemberColumns();
}

// One round of both tables: ms per batch of a thousand lines, then of a thousand members, and
// what the log and the list held after each batch. False, with the reason, when a batch did not
// land as it should.
struct TableRound {
    std::vector<double> lineMs, memberMs;
    std::vector<int> linesKept, membersListed;
};

bool Tables(QApplication& app, int batches, TableRound& r)
{
    NewMainWindow();
    TTextClient room;
    for (int b = 1; b <= batches; ++b) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i)
            Form1->ChatClientLineReceived(&room, "S0Member" + IntToStr(i % 37) + ": a line of an ordinary chat, " + IntToStr(i));
        app.processEvents();
        r.lineMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // The log holds the newest lines, up to its bound, the last one sent last.
        const int n = Form1->mChat->Lines.Count();
        const int sent = b * 1000;
        const bool bounded = sent <= kChatLogLines ? n >= sent && n <= sent + 20
                                                   : n >= kChatLogLines && n <= kChatLogLines + kChatLogTrim;
        if (!bounded || n == 0 || Form1->mChat->Lines[n - 1] != "Member" + IntToStr(999 % 37) + ": a line of an ordinary chat, 999") {
            std::fprintf(stderr, "after %d lines the log holds %d lines, the last \"%s\"\n", sent, n,
                n ? Form1->mChat->Lines[n - 1].c_str() : "");
            return false;
        }
        r.linesKept.push_back(n);
    }
    // The members as a room lists them: the event loop runs between the lines, as it does
    // between the reads of a socket.
    for (int b = 1; b <= batches; ++b) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i) {
            Form1->ChatClientLineReceived(&room, "SLMember" + IntToStr((b - 1) * 1000 + i));
            app.processEvents();
        }
        app.processEvents();
        r.memberMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // Listed in order up to the list's bound; past it the rest is noticed once.
        const int n = Form1->ListBox1->Items.Count();
        const int want = std::min(b * 1000, kChatMembers);
        if (n != want || Form1->ListBox1->Items[n - 1] != "Member" + IntToStr(want - 1) ||
            Form1->ChatMembersDropNoticed != (b * 1000 > kChatMembers)) {
            std::fprintf(stderr, "after %d members the list holds %d (of %d), the notice %s\n", b * 1000, n, want,
                Form1->ChatMembersDropNoticed ? "given" : "not given");
            return false;
        }
        r.membersListed.push_back(n);
    }
    for (const MessageRecord& m : App().Messages())
        std::fprintf(stderr, "a box was shown: %s\n", m.Text.substr(0, 300).c_str());
    return App().Messages().empty();
}

// One flooding room on the real clock; false (with the reason) when it did not run as it should.
struct FloodRound {
    double ms = 0;
    long before = 0, after = 0;
    int lines = 0, members = 0;
    double longest = 0;
};
constexpr int kFlood = 100000;

bool Flood(FloodRound& r)
{
    NewMainWindow();
    ChatRoom room("Flood");
    room.FloodLines = kFlood;
    if (!room.Listen(0)) {
        std::fprintf(stderr, "the flooding room cannot listen\n");
        return false;
    }
    Form1->ChatRooms[1].Port = IntToStr(room.Port());
    Form1->ChatRooms[1].Address = "127.0.0.1";
    Form1->ChatAllowed = true;
    Form1->Alias = "Bench";
    r.before = ResidentKiB();
    // The window's answer: a timer that should run every 10 ms, and the longest gap seen.
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
    });
    beat.start(10);
    QElapsedTimer t;
    t.start();
    Form1->EnterChatRoom(1);
    const String last = "Flood" + IntToStr(kFlood % 97) + ": line " + IntToStr(kFlood) + " of the flood";
    // The last chat line comes just before the last join, which is dropped: the flood is over
    // when the last line is in the log and the room has sent everything.
    const bool done = RunUntil([&] {
        const int n = Form1->mChat->Lines.Count();
        return n >= 2 && (Form1->mChat->Lines[n - 1] == last || Form1->mChat->Lines[n - 2] == last);
    }, 300000, 20);
    r.ms = double(t.nsecsElapsed()) / 1e6;
    beat.stop();
    r.longest = double(longest);
    r.after = ResidentKiB();
    r.lines = Form1->mChat->Lines.Count();
    r.members = Form1->ListBox1->Items.Count();
    // The notice itself has long left the log by now.
    const bool noticed = Form1->ChatMembersDropNoticed;
    Form1->LeaveChatRoom1Click(Form1);
    if (!done || !noticed || r.members != kChatMembers || r.lines > kChatLogLines + kChatLogTrim ||
        r.lines < kChatLogLines || !App().Messages().empty()) {
        std::fprintf(stderr, "the flood did not run as it should: done %d, %d lines, %d members, notice %d, %zu boxes\n",
            done, r.lines, r.members, noticed, App().Messages().size());
        return false;
    }
    return true;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyShippedFiles(folder.path().toStdString())) {
        std::fprintf(stderr, "chatlog_bench: no fresh program folder with the shipped files\n");
        return 1;
    }
    QDir::setCurrent(folder.path());
    SetProgramFolder(folder.path().toStdString());

    ManualClock clock;
    Clock::Install(&clock);
    std::vector<TableRound> tables(static_cast<size_t>(rounds));
    for (TableRound& r : tables)
        if (!Tables(app, batches, r)) {
            std::fprintf(stderr, "chatlog_bench: the log or the member list did not take the lines as it should\n");
            return 1;
        }
    // The room's lines and joins of a whole evening in one go, on the real clock.
    Clock::Install(nullptr);
    std::vector<FloodRound> floods(static_cast<size_t>(std::min(rounds, 3)));
    for (FloodRound& r : floods)
        if (!Flood(r)) {
            std::fprintf(stderr, "chatlog_bench: the flood did not run whole\n");
            return 1;
        }

    auto column = [&](auto field, int b) {
        std::vector<double> v;
        for (const TableRound& r : tables)
            v.push_back((r.*field)[size_t(b)]);
        return v;
    };
    std::printf("median (best) of %d rounds, each in a new main window\n", rounds);
    std::printf("lines   ms per 1000 lines     lines kept (bound %d + %d)\n", kChatLogLines, kChatLogTrim);
    for (int b = 0; b < batches; ++b) {
        const std::vector<double> v = column(&TableRound::lineMs, b);
        std::printf("%6d  %8.1f (%6.1f)  %10d\n", (b + 1) * 1000, Median(v), Best(v), tables[0].linesKept[size_t(b)]);
    }
    std::printf("members ms per 1000 members   members listed (bound %d, the rest noticed once)\n", kChatMembers);
    for (int b = 0; b < batches; ++b) {
        const std::vector<double> v = column(&TableRound::memberMs, b);
        std::printf("%6d  %8.1f (%6.1f)  %10d\n", (b + 1) * 1000, Median(v), Best(v), tables[0].membersListed[size_t(b)]);
    }
    std::vector<double> ms, longest;
    for (const FloodRound& r : floods) {
        ms.push_back(r.ms);
        longest.push_back(r.longest);
    }
    std::printf("flood of %d chat lines and %d joins over loopback, median (best) of %zu rounds\n", kFlood, kFlood,
        floods.size());
    std::printf("  taken in            %10.1f (%.1f) ms\n", Median(ms), Best(ms));
    std::printf("  longest unanswered  %10.1f (%.1f) ms\n", Median(longest), Best(longest));
    std::printf("  resident before     %10ld KiB (first round)\n", floods[0].before);
    std::printf("  resident after      %10ld KiB (first round)\n", floods[0].after);
    std::printf("  log lines kept      %10d (bound %d + %d)\n", floods[0].lines, kChatLogLines, kChatLogTrim);
    std::printf("  members listed      %10d (bound %d), the rest noticed once\n", floods[0].members, kChatMembers);
    delete Form1;
    Form1 = nullptr;
    return 0;
}
