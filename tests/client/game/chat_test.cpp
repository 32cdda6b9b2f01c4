// The main window's chat rooms against a fake room: a real line server on 127.0.0.1.
#include "clientfixture.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/chatprotocol.h"
#include "game/slotrules.h"
#include "game/langutils.h"
#include "lineserver.h"
#include "net/textclient.h"
#include "typetext.h"
#include "waitfor.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const char* const kTexts =
    "1206 laugh\n1207 way\n1208 luck\n1211 thanks\n1212 bye now\n1215 me won\n1220 hi all\n"
    "1500 Welcome\n1501 Rule one\n1503 Rule two\n1504 Rule three\n1505 Rule four\n1506 Rule five\n"
    "1507 Enjoy\n1508 Good luck\n1509 joined\n1510 left\n1511 Room closed\n1512 Not for you\n"
    "1513 Ignore?\n1514 ignored\n1516 List full\n1517 No connection\n";

class ChatRoom : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        LoadTextsFrom(kTexts);
        StartMainWindowAlone();
        f = Form1;
        f->Show();   // laid out as on screen
        f->Alias = "Player";
        f->UserName = "ABCDEF123";
        f->ChatAllowed = true;
        f->ChatRooms[1].Port = room.PortText();
        f->ChatRooms[1].Address = "127.0.0.1";
        f->JoinChatRoom1->SetCaption("Lobby");
        App().ClearMessages();
        beeps = App().BeepCount();
    }
    void TearDown() override
    {
        App().SetAnswerer([](const MessageRecord& m) { return m.Buttons == mbYesNo ? int(mrYes) : int(mrOk); });
        ClientFixture::TearDown();
    }
    // Enters room 1 from its menu item and waits for the banner.
    void Enter(int connection = 0)
    {
        f->JoinChatRoom1->Click();
        ASSERT_TRUE(WaitFor([&] {
            return room.Accepted() == connection + 1 && f->ChatClient && f->ChatClient->Connected() &&
                f->mChat->Lines.Count() >= 11;
        }));
    }
    // The room sends a line; waits until the client has done something with it.
    void Room(const std::string& line, const std::function<bool()>& done)
    {
        room.SendLine(line);
        ASSERT_TRUE(WaitFor(done)) << line;
    }
    // Lets whatever is on the wire arrive when nothing visible is to wait for.
    static void Settle() { PumpEventsFor(60); }
    std::vector<std::string> Sent() { return room.Lines(room.Accepted() - 1); }
    String LastLog() const { return f->mChat->Lines[f->mChat->Lines.Count() - 1]; }
    void PressEnter() { QTest::keyClick(f->mtext->Editor(), Qt::Key_Return); }
    void Answer(int button)
    {
        App().SetAnswerer([button](const MessageRecord&) { return button; });
    }

    LineServer room;
    TForm1* f = nullptr;
    int beeps = 0;
};
}

// ---- entering and leaving

TEST_F(ChatRoom, EnteringOpensThePanelBesideTheCardsAndShowsTheBanner)
{
    Enter();
    EXPECT_TRUE(f->ChatOpen);
    EXPECT_TRUE(f->cpanel->Visible());
    EXPECT_TRUE(f->Splitter2->Visible());
    EXPECT_EQ(f->MultiPanel->Align(), alLeft);
    EXPECT_EQ(f->MultiPanel->Left(), 0);
    EXPECT_EQ(f->MultiPanel->Width(), 258);
    EXPECT_EQ(f->Splitter2->Left(), 258);
    EXPECT_EQ(f->cpanel->Left(), 258 + f->Splitter2->Width());
    EXPECT_EQ(f->cpanel->Left() + f->cpanel->Width(), f->PlayPanel->ClientWidth());
    EXPECT_EQ(f->ChatLabel->Caption(), "Lobby");
    EXPECT_EQ(f->ChatNick, "Player");
    EXPECT_EQ(f->ChatPort, room.PortText());
    EXPECT_EQ(f->ChatAddress, "127.0.0.1");
    const String rule(48, '-');
    const std::vector<String> banner = {"Welcome", rule, "Rule one", "Rule two", "Rule three",
        "Rule four", "Rule five", rule, "Enjoy", "Good luck", rule};
    EXPECT_EQ(f->mChat->Lines.Items(), banner);
    EXPECT_EQ(f->ListBox1->Columns(), MemberListColumns(f->ListBox1->Width()));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChatRoom, RoomsTheLoginDidNotNameOrThatAreClosedOrForbiddenDoNotOpen)
{
    const struct {
        const char* port;
        const char* address;
        bool allowed;
        const char* box;   // nullptr: a beep only
    } cases[] = {
        {"0", "0", true, nullptr},
        {"123", "127.0.0.1", true, nullptr},
        {"", "127.0.0.1", true, nullptr},
        {"5000", "nc", true, "Room closed"},
        {"5000", "nc.example", false, "Room closed"},
        {"5000", "127.0.0.1", false, "Not for you"},
    };
    for (const auto& c : cases) {
        App().ClearMessages();
        const int before = App().BeepCount();
        f->ChatRooms[2].Port = c.port;
        f->ChatRooms[2].Address = c.address;
        f->ChatAllowed = c.allowed;
        f->ChatRoom2->Click();
        EXPECT_FALSE(f->ChatOpen) << c.port << " " << c.address;
        EXPECT_FALSE(f->cpanel->Visible());
        EXPECT_EQ(f->ChatClient, nullptr);
        if (c.box) {
            EXPECT_EQ(Boxes(), std::vector<String>{c.box});
            EXPECT_EQ(f->ChatAddress, c.address);
        } else {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(App().BeepCount(), before + 1);
        }
    }
    EXPECT_EQ(room.Accepted(), 0);
}

TEST_F(ChatRoom, QuitSaysGoodbyeClosesThePanelAndGivesTheCardsThePlayAreaBack)
{
    Enter();
    f->ChatQuit->Click();
    ASSERT_TRUE(WaitFor([&] { return room.Last()->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(room.Lines(0), std::vector<std::string>{"RPlayer"});
    EXPECT_FALSE(f->ChatOpen);
    EXPECT_FALSE(f->cpanel->Visible());
    EXPECT_FALSE(f->Splitter2->Visible());
    EXPECT_EQ(f->MultiPanel->Align(), alClient);
    EXPECT_EQ(f->MultiPanel->Width(), f->PlayPanel->ClientWidth());
    EXPECT_EQ(f->ChatClient, nullptr);
    // A second Quit has nothing to leave.
    f->ChatQuit->Click();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChatRoom, ChoosingTheOpenRoomAgainLeavesItAndComesBackOnANewConnection)
{
    Enter();
    f->mtext->Lines.SetText("draft");
    f->JoinChatRoom1->Click();
    ASSERT_TRUE(WaitFor([&] {
        return room.Accepted() == 2 && f->ChatClient && f->ChatClient->Connected() &&
            f->mChat->Lines.Count() == 11;
    }));
    EXPECT_EQ(room.Lines(0), std::vector<std::string>{"RPlayer"});
    EXPECT_TRUE(f->ChatOpen);
    EXPECT_EQ(f->mtext->Lines.Count(), 0);   // a new visit starts with an empty input
}

TEST_F(ChatRoom, NickIsTheFirstFifteenCharactersOfTheAlias)
{
    const struct {
        const char* alias;
        const char* line;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTU", "BABCDEFGHIJKLMNO: hi"},
        {"Exactly15chars!", "BExactly15chars!: hi"},
        {"", "B: hi"},
    };
    int connection = 0;
    for (const auto& c : cases) {
        f->Alias = c.alias;
        Enter(connection);
        f->SendChatPhrase("hi");
        ASSERT_TRUE(WaitFor([&] { return !room.Lines(connection).empty(); }));
        EXPECT_EQ(room.Lines(connection)[0], c.line);
        f->ChatQuit->Click();
        ++connection;
    }
}

// ---- the room's lines

TEST_F(ChatRoom, TextLinesShowFromTheThirdCharacterCutTo1024)
{
    Enter();
    Room("S0Bob: hello there", [&] { return LastLog() == "Bob: hello there"; });
    const std::string text(1500, 'x');
    Room("S0" + text, [&] { return LastLog() == String(1024, 'x'); });
    Room("S0", [&] { return LastLog().empty(); });
}

TEST_F(ChatRoom, IdentifyEmptiesTheMemberListAndAnswersWithNickAndPlayerId)
{
    Enter();
    f->ListBox1->Items.Add("Old");
    Room("S1", [&] { return Sent().size() == 1; });
    EXPECT_EQ(Sent()[0], "GPlayer%1ABCDEF123%2");
    EXPECT_EQ(f->ListBox1->Items.Count(), 0);
}

TEST_F(ChatRoom, JoinedListedAndLeftMembers)
{
    Enter();
    Room("SAAnn", [&] { return f->ListBox1->Items.Count() == 1; });
    EXPECT_EQ(f->ListBox1->Items[0], "Ann");
    EXPECT_EQ(LastLog(), "Ann joined");
    const int logLines = f->mChat->Lines.Count();
    Room("SLBob", [&] { return f->ListBox1->Items.Count() == 2; });
    EXPECT_EQ(f->ListBox1->Items[1], "Bob");
    EXPECT_EQ(f->mChat->Lines.Count(), logLines);   // listing is silent
    Room("SL" + std::string(30, 'n'), [&] { return f->ListBox1->Items.Count() == 3; });
    EXPECT_EQ(f->ListBox1->Items[2], String(25, 'n'));
    // A member who left stays listed until the next list.
    Room("SRAnn", [&] { return LastLog() == "Ann left"; });
    EXPECT_EQ(f->ListBox1->Items.Count(), 3);
    Room("S1", [&] { return f->ListBox1->Items.Count() == 0; });
}

// A room line with a line break of its own (a lone LF inside, a CR before the line's end) shows
// as it stands, and the lines after it still go under the log: the log's editor hears of each
// one as an addition at its end, never as the whole log put in again.
TEST_F(ChatRoom, LinesAfterOneHoldingALoneCrOrLfAreStillAppended)
{
    Enter();
    QTextDocument* d = f->mChat->Editor()->document();
    int redraws = 0;
    QObject::connect(d, &QTextDocument::contentsChange, [&](int, int removed, int) { redraws += removed > 0; });
    room.Send("S0Eve: two\nparts\r\nS0Eve: ends\r\r\nS0\rstarts\r\n");
    for (int i = 0; i < 50; ++i)
        room.SendLine("S0Bob: line " + std::to_string(i));
    Room("S0Ann: last", [&] { return LastLog() == "Ann: last"; });
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(f->mChat->Lines.Count(), 11 + 3 + 50 + 1);
    EXPECT_EQ(f->mChat->Lines[11], "Eve: two\nparts");
    EXPECT_EQ(f->mChat->Lines[12], "Eve: ends\r");
    const QString shown = f->mChat->Editor()->toPlainText();
    EXPECT_TRUE(shown.contains("\nEve: two\nparts\nEve: ends\n\n\nstarts\nBob: line 0\n"));
    EXPECT_TRUE(shown.endsWith("Bob: line 49\nAnn: last"));
}

// Members come one a line and join the list one at a time, up to the list's bound; members past
// it, listed or joining, are dropped with one line in the log for the whole visit, and the
// next list from the room starts again.
TEST_F(ChatRoom, ListedMembersAreAddedOneAtATimeUpToTheBound)
{
    Enter();
    QListWidget* w = f->ListBox1->List();
    Room("SLFirst", [&] { return w->count() == 1; });
    QListWidgetItem* first = w->item(0);
    std::string lines;
    for (int i = 0; i < 10000; ++i)
        lines += "SLMember" + std::to_string(i) + "\r\n";
    room.Send(lines);
    const int logBefore = f->mChat->Lines.Count();
    Room("SAJoiner", [&] { return LastLog().find("members") != String::npos; });
    Room("S0Ann: after the joiner", [&] { return LastLog() == "Ann: after the joiner"; });
    EXPECT_EQ(w->count(), kChatMembers);
    EXPECT_EQ(f->ListBox1->Items.Count(), kChatMembers);
    EXPECT_EQ(w->item(0), first);   // the rows shown before stay as they were
    EXPECT_EQ(w->item(1)->text(), "Member0");
    EXPECT_EQ(w->item(kChatMembers - 1)->text(), QString::fromStdString("Member" + std::to_string(kChatMembers - 2)));
    EXPECT_EQ(f->mChat->Lines.Count(), logBefore + 2) << "one notice, no line for the dropped joiner";
    EXPECT_EQ(f->mChat->Lines[logBefore], "The room lists more than " + IntToStr(kChatMembers) + " members; those past them are not shown.");
    // The next list from the room starts again, and its members fit.
    Room("S1", [&] { return w->count() == 0; });
    Room("SANewcomer", [&] { return w->count() == 1; });
    EXPECT_EQ(LastLog(), "Newcomer joined");
}

// A room that talks all evening: the log keeps its most recent lines, the oldest going a few
// hundred at a time, and the newest line is always the last one shown.
TEST_F(ChatRoom, TheLogKeepsItsMostRecentLines)
{
    Enter();
    std::string lines;
    const int sent = kChatLogLines + kChatLogTrim + 700;
    for (int i = 1; i <= sent; ++i)
        lines += "S0Bob: line " + std::to_string(i) + "\r\n";
    room.Send(lines);
    room.SendLine("S0Ann: last");
    // Six thousand lines take their time on a busy machine.
    ASSERT_TRUE(WaitFor([&] { return LastLog() == "Ann: last"; }, 60000));
    const int kept = f->mChat->Lines.Count();
    EXPECT_GE(kept, kChatLogLines);
    EXPECT_LE(kept, kChatLogLines + kChatLogTrim);
    // The lines kept are the last ones, in order, and the editor shows the same.
    EXPECT_EQ(f->mChat->Lines[kept - 2], "Bob: line " + IntToStr(sent));
    EXPECT_EQ(f->mChat->Lines[0], "Bob: line " + IntToStr(sent - kept + 2));
    EXPECT_EQ(f->mChat->Editor()->document()->blockCount(), kept);
    EXPECT_EQ(f->mChat->Editor()->document()->firstBlock().text().toStdString(), f->mChat->Lines[0]);
    EXPECT_TRUE(f->mChat->Editor()->toPlainText().endsWith("Bob: line " + QString::number(sent) + "\nAnn: last"));
}

// The Windows Western code page both ways: typed keys reach the room as its bytes, and the
// room's bytes show as their characters.
TEST_F(ChatRoom, TextCrossesInTheWindowsCodePage)
{
    Enter();
    TypeText(f->mtext->Editor(), QString::fromUtf8("5 \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 \xe2\x80\xa6 caf\xc3\xa9"));
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 1; }));
    EXPECT_EQ(Sent()[0], "BPlayer: 5 \x80 \x93quoted\x94 \x96 \x85 caf\xe9");
    Room("S0Eve: \x80" "5 \x93hi\x94 \x81\x8d\x8f\x90\x9d", [&] { return f->mChat->Lines.Count() == 12; });
    const QString expected = QString::fromUtf8("Eve: \xe2\x82\xac" "5 \xe2\x80\x9chi\xe2\x80\x9d ") +
        QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);
    EXPECT_TRUE(f->mChat->Editor()->toPlainText().endsWith(expected));
    // The bytes that have no character there go back to the room as they came.
    f->mtext->Editor()->setPlainText(f->mChat->Editor()->document()->lastBlock().text().mid(5));
    f->mtext->CaretToEnd();
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 2; }));
    EXPECT_EQ(Sent()[1], "BPlayer: \x80" "5 \x93hi\x94 \x81\x8d\x8f\x90\x9d");
}

TEST_F(ChatRoom, QueryIsAnsweredWithTheNick)
{
    Enter();
    Room("SQ", [&] { return Sent().size() == 1; });
    EXPECT_EQ(Sent()[0], "QPlayer");
}

TEST_F(ChatRoom, OtherLinesAreIgnored)
{
    Enter();
    for (const char* line : {"s0lower", "SZwhat", "S", "X0", "sa Ann", "Sx"})
        room.SendLine(line);
    Room("S0end", [&] { return LastLog() == "end"; });
    EXPECT_EQ(f->mChat->Lines.Count(), 12);
    EXPECT_EQ(f->ListBox1->Items.Count(), 0);
    EXPECT_TRUE(f->ChatOpen);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatRoom, CloseLineEndsTheConnectionAndClosesThePanel)
{
    Enter();
    Room("SX", [&] { return !f->ChatOpen; });
    EXPECT_FALSE(f->cpanel->Visible());
    EXPECT_EQ(f->MultiPanel->Align(), alClient);
    ASSERT_TRUE(WaitFor([&] { return room.Last()->state() != QAbstractSocket::ConnectedState; }));
    // Closed by the room, not left: no goodbye, and Quit finds nothing open.
    f->ChatQuit->Click();
    Settle();
    EXPECT_TRUE(Sent().empty());
    // The next visit makes a new connection.
    Enter(1);
}

TEST_F(ChatRoom, ServerDisconnectClosesThePanel)
{
    Enter();
    room.CloseLast();
    ASSERT_TRUE(WaitFor([&] { return !f->ChatOpen; }));
    EXPECT_FALSE(f->cpanel->Visible());
    EXPECT_FALSE(f->Splitter2->Visible());
    EXPECT_EQ(f->MultiPanel->Align(), alClient);
    EXPECT_TRUE(Boxes().empty());
    Enter(1);
    EXPECT_TRUE(f->ChatOpen);
}

// ---- the ignore list

TEST_F(ChatRoom, IgnoredMembersLinesAreNotShownAnywhereInCharactersThreeTo27)
{
    Enter();
    Room("SLBob", [&] { return f->ListBox1->Items.Count() == 1; });
    f->ListBox1->ClickItem(0);
    EXPECT_EQ(Boxes(), (std::vector<String>{"Ignore?", "Bob ignored"}));
    EXPECT_EQ(f->IgnoreList[1], "Bob");
    const std::string pad22(22, '.');
    for (const std::string& hidden : std::vector<std::string>{"S0Bob: hi", "S0Bobby: hi", "S0Ann: hey Bob", "S0" + pad22 + "Bob"})
        room.SendLine(hidden);
    Room("S0" + pad22 + ".Bob", [&] { return LastLog() == String(pad22 + ".Bob"); });
    Room("S0Ann: hello", [&] { return LastLog() == "Ann: hello"; });
    EXPECT_EQ(f->mChat->Lines.Count(), 13);
    // Answering No stops ignoring.
    Answer(mrNo);
    f->ListBox1->ClickItem(0);
    EXPECT_EQ(f->IgnoreList[1], "");
    Room("S0Bob: back", [&] { return LastLog() == "Bob: back"; });
}

TEST_F(ChatRoom, TheEleventhIgnoredNameIsRefusedAndANameMayTakeTwoSlots)
{
    Enter();
    for (int k = 1; k <= 10; ++k)
        f->ListBox1->Items.Add(k <= 2 ? String("  Twice ") : "P" + IntToStr(k));
    f->ListBox1->Items.Add("Eleven");
    for (int k = 0; k < 10; ++k)
        f->ListBox1->ClickItem(k);
    EXPECT_EQ(f->IgnoreList[1], "Twice");   // without its blanks
    EXPECT_EQ(f->IgnoreList[2], "Twice");
    EXPECT_EQ(f->IgnoreList[10], "P10");
    App().ClearMessages();
    f->ListBox1->ClickItem(10);
    EXPECT_EQ(Boxes(), (std::vector<String>{"Ignore?", "List full"}));
    for (const String& n : f->IgnoreList)
        EXPECT_NE(n, "Eleven");
    // No empties both slots of a name; for a name not stored it changes nothing.
    Answer(mrNo);
    f->ListBox1->ClickItem(10);
    f->ListBox1->ClickItem(0);
    EXPECT_EQ(f->IgnoreList[1], "");
    EXPECT_EQ(f->IgnoreList[2], "");
    EXPECT_EQ(f->IgnoreList[3], "P3");
    // The list survives leaving and entering again.
    f->ChatQuit->Click();
    Enter(1);
    EXPECT_EQ(f->IgnoreList[10], "P10");
}

TEST_F(ChatRoom, IgnoreClickWithNoMemberOrABlankNameAsksNothing)
{
    Enter();
    f->ListBox1->Items.Add("   ");
    f->ListBox1->ClickItem(-1);     // beside the names: nothing selected
    f->ListBox1->ClickItem(0);      // a blank entry
    f->ListBox1->Items.Clear();
    f->ListBox1Click(f->ListBox1);  // an empty list
    EXPECT_TRUE(Boxes().empty());
    for (const String& n : f->IgnoreList)
        EXPECT_EQ(n, "");
}

// ---- the player's lines

TEST_F(ChatRoom, EnterSendsEachLineOfTheInputAndEmptiesIt)
{
    Enter();
    const struct {
        const char* typed;
        int caret;   // -1: at the end
        std::vector<std::string> sent;
    } cases[] = {
        {"", -1, {"BPlayer: "}},
        {"hello", -1, {"BPlayer: hello"}},
        {"one\ntwo", -1, {"BPlayer: one", "BPlayer: two"}},
        {"hello", 3, {"BPlayer: hel", "BPlayer: lo"}},   // Enter in the middle of a line
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        QPlainTextEdit* e = f->mtext->Editor();
        e->setPlainText(c.typed);
        QTextCursor cur = e->textCursor();
        cur.setPosition(c.caret < 0 ? int(e->toPlainText().size()) : c.caret);
        e->setTextCursor(cur);
        PressEnter();
        ASSERT_TRUE(WaitFor([&] { return Sent().size() == seen + c.sent.size(); })) << c.typed;
        const std::vector<std::string> sent = Sent();
        EXPECT_EQ(std::vector<std::string>(sent.begin() + long(seen), sent.end()), c.sent) << c.typed;
        EXPECT_EQ(f->mtext->Lines.Count(), 0);
        EXPECT_TRUE(e->toPlainText().isEmpty());
        seen += c.sent.size();
    }
    // Other keys send nothing.
    QTest::keyClicks(f->mtext->Editor(), "abc");
    Settle();
    EXPECT_EQ(Sent().size(), seen);
    EXPECT_EQ(f->mtext->Lines.Count(), 1);
}

TEST_F(ChatRoom, QuickPhrasesSendTheirHints)
{
    Enter();
    TPanel* panels[] = {f->Panel17, f->Panel19, f->Panel20, f->Panel21, f->Panel22, f->Panel23, f->Panel24, f->Panel25};
    for (TPanel* p : panels)
        p->Click();
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 8; }));
    const std::vector<std::string> want = {"BPlayer: laugh", "BPlayer: way", "BPlayer: luck",
        "BPlayer: BINGO!!!", "BPlayer: me won", "BPlayer: hi all", "BPlayer: thanks", "BPlayer: bye now"};
    EXPECT_EQ(Sent(), want);
}

TEST_F(ChatRoom, RefreshEmptiesTheMembersAndAsksTheRoomClearEmptiesTheLog)
{
    Enter();
    Room("SLAnn", [&] { return f->ListBox1->Items.Count() == 1; });
    f->Panel9->Click();
    EXPECT_EQ(f->ListBox1->Items.Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 1; }));
    EXPECT_EQ(Sent()[0], "L");
    f->Panel4->Click();
    EXPECT_EQ(f->mChat->Lines.Count(), 0);
}

// ---- rooms that cannot be reached, overlong lines, lines that cannot go out

TEST_F(ChatRoom, UnreachableRoomShowsTheFailureInTheLogAndQuitClosesThePanel)
{
    const struct {
        String address, port;
    } cases[] = {
        {"no such host", "5000"},                          // cannot even start
        {"127.0.0.1", "12ab"},                             // not a port
        {"127.0.0.1", IntToStr(RefusingPort())},           // refused
    };
    for (const auto& c : cases) {
        App().ClearMessages();
        f->ChatRooms[3].Address = c.address;
        f->ChatRooms[3].Port = c.port;
        f->ChatRoom3->Click();
        ASSERT_TRUE(WaitFor([&] { return f->mChat->Lines.Count() == 1; })) << c.address << ":" << c.port;
        EXPECT_EQ(f->mChat->Lines[0], "No connection");
        EXPECT_TRUE(f->ChatOpen);
        EXPECT_TRUE(f->cpanel->Visible());
        EXPECT_TRUE(Boxes().empty());
        // Typed lines stay while there is no connection.
        f->mtext->Editor()->setPlainText("anyone?");
        f->mtext->CaretToEnd();
        PressEnter();
        EXPECT_EQ(f->mtext->Editor()->toPlainText(), "anyone?");
        f->SendChatPhrase("hi");
        f->ChatQuit->Click();
        EXPECT_FALSE(f->ChatOpen);
        EXPECT_FALSE(f->cpanel->Visible());
        EXPECT_EQ(f->MultiPanel->Align(), alClient);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(ChatRoom, OverlongLinesAreDroppedWithOneNoticePerVisit)
{
    Enter();
    const std::string longLine = "S0" + std::string(2021, 'y');   // 2023 bytes: one too many
    for (int i = 0; i < 3; ++i)
        room.SendLine(longLine);
    Room("S0" + std::string(2020, 'z'), [&] { return LastLog() == String(1024, 'z'); });   // 2022 fit
    EXPECT_TRUE(Boxes().empty());
    int notices = 0;
    for (const String& l : f->mChat->Lines.Items())
        notices += Pos("2022", l) > 0;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(f->mChat->Lines.Count(), 13);
    EXPECT_TRUE(f->ChatOpen);
    // A new visit may tell it again.
    f->JoinChatRoom1->Click();
    ASSERT_TRUE(WaitFor([&] { return room.Accepted() == 2 && f->ChatClient->Connected() && f->mChat->Lines.Count() == 11; }));
    room.SendLine(longLine);
    Room("S0ok", [&] { return LastLog() == "ok"; });
    EXPECT_EQ(f->mChat->Lines.Count(), 13);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChatRoom, ALineTooLongToSendStaysInTheInputAndTheLinesAfterItWait)
{
    Enter();
    // "BPlayer: " + 1013 characters + CR LF = 1024 bytes: the longest line the buffer takes.
    const std::string fits(1013, 'f'), tooLong(1014, 't');
    QPlainTextEdit* e = f->mtext->Editor();
    e->setPlainText(QString::fromStdString("first\n" + tooLong + "\nlast"));
    f->mtext->CaretToEnd();
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 1; }));
    Settle();
    EXPECT_EQ(Sent(), std::vector<std::string>{"BPlayer: first"});
    EXPECT_EQ(e->toPlainText().toStdString(), tooLong + "\nlast");
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    // Shortened by the player, everything goes.
    e->setPlainText(QString::fromStdString(fits + "\nlast"));
    f->mtext->CaretToEnd();
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return Sent().size() == 3; }));
    EXPECT_EQ(Sent()[1], "BPlayer: " + fits);
    EXPECT_EQ(Sent()[2], "BPlayer: last");
    EXPECT_EQ(f->mtext->Lines.Count(), 0);
}

// ---- the panel and the card area

TEST_F(ChatRoom, SplitterAndResizeKeepRoomForBothSides)
{
    Enter();
    f->Splitter2->MoveTo(f->Splitter2->Left() + 40);
    EXPECT_EQ(f->MultiPanel->Width(), 298);
    EXPECT_EQ(f->Splitter2->Left(), 298);
    EXPECT_EQ(f->cpanel->Left() + f->cpanel->Width(), f->PlayPanel->ClientWidth());
    EXPECT_EQ(f->ListBox1->Columns(), MemberListColumns(f->ListBox1->Width()));
    // A play area narrowed below the card column leaves the chat panel 100 pixels.
    f->MultiPanel->SetWidth(f->PlayPanel->Width() - 50);
    f->FitCardColumnToChat();
    EXPECT_EQ(f->MultiPanel->Width(), f->PlayPanel->Width() - 100);
}
