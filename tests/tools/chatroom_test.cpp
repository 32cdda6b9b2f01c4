// The test host's chat rooms, in-process on free ports: members on the client's own line
// client, and the main window itself talking to another member through a room.
#include "chatroom.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/loginreply.h"
#include "lineserver.h"
#include "net/textclient.h"
#include "os/dataprotect.h"
#include "tempdir.h"
#include "testhost.h"
#include "waitfor.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Sets the web, request, waiting and game ports to 0 and asks for the given number of chat rooms.
TestHostOptions Rooms(int rooms)
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.ChatRooms = rooms;
    return o;
}

// A member of a room on the client's line client: answers "S1" with its name, as a client does.
struct Member {
    TTextClient client;
    std::string nick;
    std::vector<std::string> lines;
    Member(quint16 port, std::string name) : nick(std::move(name))
    {
        client.Address = "127.0.0.1";
        client.Port = std::to_string(port);
        // Every line is kept in arrival order, so a test can compare the whole sequence as well as
        // search it.
        client.OnLineReceived = [this](TTextClient* c, const String& l) {
            lines.push_back(l);
            // The answer to S1 carries the nick, and the room's SL and SA lines for this member
            // then show that nick.
            if (l == "S1")
                c->SendLine("G" + nick + "%1id" + nick + "%2");
        };
        client.Open();
    }
    bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Pumps events for up to WaitFor's default 5 s, because lines reach OnLineReceived only
    // through the event loop.
    bool WaitHeard(const std::string& line) const { return WaitFor([&] { return Heard(line); }); }
    void Say(const std::string& line) { client.SendLine(line); }
};

class ChatRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the host's print callback, as every host in these tests does.
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        // Rooms are numbered from 1, and room 1 is the one every fixture test talks to.
        room = host.Chat(1);
        ASSERT_NE(room, nullptr);
    }
    TestHost host{Rooms(2)};
    ChatRoom* room = nullptr;
};
}

TEST_F(ChatRooms, LoginReplyNamesEveryRoomTheHostRuns)
{
    // Each room k appears in the login page as chatipk, chatportk and chatnamek.
    const std::string page = host.LoginPage();
    EXPECT_EQ(host.ChatRoomCount(), 2);
    for (int k = 1; k <= 2; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(ReplyValue("chatip" + n + ":", page), "127.0.0.1");
        EXPECT_EQ(ReplyValue("chatport" + n + ":", page), std::to_string(host.Chat(k)->Port()));
        EXPECT_EQ(ReplyValue("chatname" + n + ":", page), host.Chat(k)->Name());
    }
    EXPECT_EQ(ReplyValue("chatname1:", page), "Lobby");
    // With two rooms running, a key for a third room yields an empty value.
    EXPECT_EQ(ReplyValue("chatport3:", page), "");
    EXPECT_NE(host.Chat(1)->Port(), host.Chat(2)->Port());
    EXPECT_TRUE(ChatOkValue(page));
}

TEST(ChatRoomPorts, RoomsTakeConsecutivePortsFromTheFirstAndAChatPortAloneRunsOne)
{
    // A ChatPort with no room count still runs exactly one room, on exactly that port.
    TestHostOptions o = Rooms(0);
    o.ChatPort = int(FreePort());
    TestHost one(o);
    one.Log = nullptr;
    ASSERT_TRUE(one.Start());
    ASSERT_EQ(one.ChatRoomCount(), 1);
    EXPECT_EQ(one.Chat(1)->Port(), o.ChatPort);
    // A room that cannot listen stops the host's start.
    TestHostOptions clash = Rooms(1);
    // The second host's only room asks for the port the first host still holds, so its listen
    // fails.
    clash.ChatPort = one.Chat(1)->Port();
    TestHost second(clash);
    second.Log = nullptr;
    EXPECT_FALSE(second.Start());
}

TEST_F(ChatRooms, MembersHearEachOthersLinesComingsAndGoings)
{
    // A newcomer hears S1 first, then one SL line per member present, with itself last.
    Member ann(room->Port(), "Ann");
    ASSERT_TRUE(ann.WaitHeard("SLAnn"));
    EXPECT_EQ(ann.lines, (std::vector<std::string>{"S1", "SLAnn"}));
    Member bob(room->Port(), "Bob");
    ASSERT_TRUE(bob.WaitHeard("SLBob"));
    EXPECT_EQ(bob.lines, (std::vector<std::string>{"S1", "SLAnn", "SLBob"}));
    // A member already in the room hears a later arrival as SA plus the name, and Members() lists
    // names in join order.
    ASSERT_TRUE(ann.WaitHeard("SABob"));
    EXPECT_EQ(room->Members(), (std::vector<std::string>{"Ann", "Bob"}));

    // A line sent as B plus text comes back to every member as S0 plus the same text.
    ann.Say("BAnn: hello");
    ASSERT_TRUE(bob.WaitHeard("S0Ann: hello"));
    ASSERT_TRUE(ann.WaitHeard("S0Ann: hello"));   // the speaker hears its own line too

    bob.lines.clear();
    // L asks for the member list again and gets exactly one SL line per member, so two lines here.
    bob.Say("L");
    ASSERT_TRUE(WaitFor([&] { return bob.lines.size() == 2; }));
    EXPECT_EQ(bob.lines, (std::vector<std::string>{"SLAnn", "SLBob"}));

    // R plus a name is a leave that the other members hear as SR plus the name.
    bob.Say("RBob");
    ASSERT_TRUE(ann.WaitHeard("SRBob"));
    bob.client.Close();
    // A member gone without a word is reported gone as well.
    Member cid(room->Port(), "Cid");
    ASSERT_TRUE(ann.WaitHeard("SACid"));
    // Members() is polled because the room drops Cid only after it notices the closed connection.
    cid.client.Close();
    ASSERT_TRUE(ann.WaitHeard("SRCid"));
    ASSERT_TRUE(WaitFor([&] { return room->Members() == std::vector<std::string>{"Ann"}; }));
}

TEST_F(ChatRooms, TestsMakeTheRoomSendAnyLineJoinAndLeaveMembersAndCloseConnections)
{
    Member ann(room->Port(), "Ann");
    ASSERT_TRUE(ann.WaitHeard("SLAnn"));
    // RunChatCommand finds rooms by number through this lookup, so room 3 of a two-room host is
    // refused.
    auto rooms = [&](int k) { return host.Chat(k); };
    const struct {
        const char* command;
        const char* heard;   // nullptr: refused
    } cases[] = {
        {"chat 1 send SQ", "SQ"},
        {"chat 1 send S0anything at all", "S0anything at all"},
        {"chat 1 join Zed", "SAZed"},
        {"chat 1 leave Zed", "SRZed"},
        {"chat 3 send SQ", nullptr},
        {"chat x send SQ", nullptr},
        {"chat 1 dance", nullptr},
        {"chat 1 join", nullptr},
        {"chat 1", nullptr},
        {"hello", nullptr},
    };
    // An empty result means the command was taken, while a refused command only has to return some
    // error text.
    for (const auto& c : cases) {
        const std::string error = RunChatCommand(rooms, c.command);
        if (c.heard) {
            EXPECT_EQ(error, "") << c.command;
            EXPECT_TRUE(ann.WaitHeard(c.heard)) << c.command;
        } else {
            EXPECT_NE(error, "") << c.command;
        }
    }
    Member bob(room->Port(), "Bob");
    ASSERT_TRUE(bob.WaitHeard("SLBob"));
    // sx sends SX to every member and then closes every connection, leaving Connections() at 0.
    EXPECT_EQ(RunChatCommand(rooms, "chat 1 sx"), "");
    ASSERT_TRUE(WaitFor([&] { return !ann.client.Connected() && !bob.client.Connected(); }));
    EXPECT_TRUE(ann.Heard("SX"));
    EXPECT_TRUE(bob.Heard("SX"));
    EXPECT_EQ(room->Connections(), 0);
    Member cid(room->Port(), "Cid");
    ASSERT_TRUE(cid.WaitHeard("SLCid"));
    // close drops the connection without sending SX first, so Cid never hears it.
    EXPECT_EQ(RunChatCommand(rooms, "chat 1 close"), "");
    ASSERT_TRUE(WaitFor([&] { return !cid.client.Connected(); }));
    EXPECT_FALSE(cid.Heard("SX"));
}

// The main window in a room of the host, with another member beside it.
TEST_F(ChatRooms, TheMainWindowAndAnotherMemberSeeEachOthersLinesAndMemberChanges)
{
    // The window runs on the manual clock with a temporary program folder, current folder and key
    // file, and all of these are undone at the end of the test.
    ManualClock clock;
    Clock::Install(&clock);
    ScopedTempDir dir;
    SetProgramFolder(dir.Path());
    SetCurrentDir(dir.Path());
    dataprotect::SetKeyFile(dir.File("user.key"));
    ClearTexts();
    // Texts 1509 and 1510 are the join and leave wordings the chat log shows for Bob below.
    LoadTextsFrom("1509 has come in\n1510 has gone\n");
    Form1 = new TForm1;
    Form1->Created();
    TForm1* f = Form1;
    f->Show();   // laid out as on screen: the card layout starts from slot 1
    f->Alias = "Player";
    f->UserName = "ID1";
    f->ChatAllowed = true;
    // The window reaches room 1 through the address and port the host's login page names.
    f->ChatRooms[1].Address = ReplyValue("chatip1:", host.LoginPage());
    f->ChatRooms[1].Port = ReplyValue("chatport1:", host.LoginPage());
    f->JoinChatRoom1->SetCaption("Lobby");
    // Any message raised from here on would fail the empty-messages check at the end.
    App().ClearMessages();

    Member ann(room->Port(), "Ann");
    ASSERT_TRUE(ann.WaitHeard("SLAnn"));
    // Joining announces the window's Alias, so Ann hears SAPlayer, and the list box then holds
    // both members.
    f->JoinChatRoom1->Click();
    ASSERT_TRUE(ann.WaitHeard("SAPlayer"));
    ASSERT_TRUE(WaitFor([&] { return f->ListBox1->Items.Count() == 2; }));
    EXPECT_EQ(f->ListBox1->Items.Items(), (std::vector<String>{"Ann", "Player"}));

    f->mtext->Editor()->setPlainText("hi Ann");
    f->mtext->CaretToEnd();
    // Return in the chat editor sends the text, which Ann hears back as S0 followed by "Player: hi
    // Ann".
    QTest::keyClick(f->mtext->Editor(), Qt::Key_Return);
    ASSERT_TRUE(ann.WaitHeard("S0Player: hi Ann"));
    ann.Say("BAnn: hello Player");
    // Polls the window's chat log for an exact line, since the log fills only as events are
    // processed.
    auto logged = [&](const String& line) {
        return WaitFor([&] {
            const auto& l = f->mChat->Lines.Items();
            return std::find(l.begin(), l.end(), line) != l.end();
        });
    };
    EXPECT_TRUE(logged("Player: hi Ann"));
    EXPECT_TRUE(logged("Ann: hello Player"));

    Member bob(room->Port(), "Bob");
    // Bob's arrival and departure are shown through texts 1509 and 1510 with his name in front.
    EXPECT_TRUE(logged("Bob has come in"));
    bob.client.Close();
    EXPECT_TRUE(logged("Bob has gone"));

    // ChatQuit leaves the room, so Ann hears SRPlayer.
    f->ChatQuit->Click();
    EXPECT_TRUE(ann.WaitHeard("SRPlayer"));
    EXPECT_TRUE(App().Messages().empty());

    // The globals set above are restored so that later tests start with no window, texts, clock,
    // program folder or key file.
    delete Form1;
    Form1 = nullptr;
    ClearTexts();
    Clock::Install(nullptr);
    SetProgramFolder(String());
    dataprotect::SetKeyFile(String());
}
