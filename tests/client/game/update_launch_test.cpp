// The update branch of Connect: the question, the updater started beside the client with its
// three words as three arguments, the client's end, and every launch that is refused.
#include "clientfixture.h"
#include "lineserver.h"
#include "waitfor.h"

#include "dialogs/gifdown.h"
#include "game/updatecommand.h"
#include "net/basicclientsocket.h"
#include "os/shell.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Each test starts with an UPGRADE instruction, a full download address and an updater file in the
// client's folder. Shell starts are recorded rather than run. The game host is a LineServer, so
// any login attempt shows up as an accepted connection.
class UpdateLaunch : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Cleared before Start so that an end left over from an earlier test cannot make
        // Terminated() true here.
        App().ClearTerminated();
        Start();
        Form1->GameHost = "127.0.0.1";
        Form1->BasicClientSocket1->Port = request.PortText();
        Form1->Instruction = "UPGRADE";
        Form1->InstructionMessage = "A new version is ready. Update now?";
        Form1->DownloadUrl = "http://dl.example/updates/";
        Form1->DownloadFile = "plwin32.exe";
        dir.Write(kUpdaterProgram, "#!/bin/sh\n");
        // The recorder keeps every start request and answers with startWorks, so a test can make
        // the start fail without a process ever being made.
        shell::SetRecorder([this](const shell::Request& r) {
            started.push_back(r);
            return startWorks;
        });
    }
    void TearDown() override
    {
        // Removing the recorder puts real starts back for whatever runs next.
        shell::SetRecorder(nullptr);
        App().ClearTerminated();
        ClientFixture::TearDown();
    }
    // Connect as the web login calls it; then gives a login line time to come (none may).
    void Connect(int answer = mrYes)
    {
        // Only a Yes/No box gets the chosen answer, and any other box is answered OK. Afterwards
        // the answerer goes back to answering Yes.
        App().SetAnswerer([answer](const MessageRecord& m) { return m.Buttons == mbYesNo ? answer : int(mrOk); });
        Form1->Connect();
        // The result of WaitFor is ignored. In the update branch no connection should come, so the
        // 100 ms only gives a stray login the chance to show in Accepted().
        WaitFor([&] { return request.Accepted() > 0; }, 100);
        App().SetAnswerer([](const MessageRecord& m) { return m.Buttons == mbYesNo ? int(mrYes) : int(mrOk); });
    }
    // Counts the Yes/No boxes shown so far, which is how these tests count update questions.
    int Questions() const
    {
        int n = 0;
        for (const MessageRecord& m : App().Messages())
            n += m.Buttons == mbYesNo;
        return n;
    }

    LineServer request;
    std::vector<shell::Request> started;
    bool startWorks = true;
};
}

TEST_F(UpdateLaunch, YesStartsTheUpdaterWithThreeWordsAndEndsTheClient)
{
    Connect(mrYes);
    ASSERT_EQ(App().Messages().size(), 1u);
    const MessageRecord& q = App().Messages()[0];
    EXPECT_EQ(q.Text, "A new version is ready. Update now?");
    EXPECT_EQ(q.Caption, App().Title);
    EXPECT_EQ(q.Buttons, mbYesNo);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Program, "./plupdate");
    // The first word is DownloadUrl and DownloadFile joined with nothing between them.
    EXPECT_EQ(started[0].Args,
        (std::vector<String>{"http://dl.example/updates/plwin32.exe", "kavotmp.exe", "kavotmp.exe"}));
    EXPECT_TRUE(App().Terminated());
    EXPECT_EQ(request.Accepted(), 0);
}

TEST_F(UpdateLaunch, NoLeavesTheClientOpenWithoutAGameHostLogin)
{
    Connect(mrNo);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(App().Terminated());
    EXPECT_EQ(request.Accepted(), 0);
    // The next login with the same instruction asks again.
    Connect(mrNo);
    EXPECT_EQ(Questions(), 2);
}

// With the updater file gone, no question is asked and nothing is started or logged in. The one
// beep this path adds is measured against the count taken just before Connect.
TEST_F(UpdateLaunch, MissingUpdaterIsAskedOfTheFetcherAndThePlayerIsNot)
{
    DeleteFile(kUpdaterProgram);
    const int beeps = App().BeepCount();
    Connect();
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(App().Terminated());
    EXPECT_EQ(request.Accepted(), 0);
    EXPECT_FALSE(gifdownload->Visible());     // nothing is fetched, so the window goes again
    EXPECT_EQ(App().BeepCount(), beeps + 1);
}

TEST_F(UpdateLaunch, AnAddressThatCannotBeHandedOnWholeIsRefused)
{
    const String base = "http://dl.example/";
    // The subtraction leaves 24 characters of kUpdaterLineLimit aside. Appending the file "b" puts
    // the address one character past the longest that fits; the same address with an empty file is
    // taken at the end of the test.
    const String longest = base + String(kUpdaterLineLimit - 24 - base.size(), 'a');   // 231 in all
    struct Case { String url, file; };
    const Case refused[] = {
        {"", ""},
        {"ftp://dl.example/", "plwin32.exe"},
        {"dl.example/", "plwin32.exe"},
        {"http://", ""},
        {base, "new plwin32.exe"},
        {"http://dl.example /", "plwin32.exe"},
        {base, "new\"x.exe"},
        {base, "new'x.exe"},
        {base, "new\tx.exe"},
        {base, String("new\x01x.exe")},
        {base, "new\x7f.exe"},
        {longest, "b"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.url + c.file);
        // Messages are cleared for each case so the one-message check counts only this Connect.
        // started must stay empty across all cases.
        App().ClearMessages();
        Form1->DownloadUrl = c.url;
        Form1->DownloadFile = c.file;
        Connect();
        ASSERT_EQ(App().Messages().size(), 1u);
        // rfind at position 0 checks that the text begins with the prefix. The streamed text shows
        // the whole reason when the check fails.
        EXPECT_EQ(App().Messages()[0].Text.rfind("Unable to start the update: ", 0), 0u) << App().Messages()[0].Text;
        EXPECT_EQ(Questions(), 0);
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(App().Terminated());
        EXPECT_EQ(request.Accepted(), 0);
    }
    // The longest address that fits is taken whole.
    Form1->DownloadUrl = longest;
    Form1->DownloadFile = "";
    Connect();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Args[0], longest);
}

// With the recorder answering false, the start is tried once. The question is message 0 and the
// failure report is message 1.
TEST_F(UpdateLaunch, FailedStartIsReportedAndTheClientStays)
{
    startWorks = false;
    Connect();
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().Messages()[1].Text, "Unable to start the update: the updater plupdate could not be started.");
    EXPECT_FALSE(App().Terminated());
    EXPECT_EQ(request.Accepted(), 0);
}

// Only the exact text UPGRADE asks. A lower-case form, a trailing space, NONE and an empty
// instruction each log in at the game host, one accepted connection per Connect.
TEST_F(UpdateLaunch, AnyOtherInstructionLogsInAtTheGameHost)
{
    for (const char* instruction : {"upgrade", "UPGRADE ", "NONE", ""}) {
        SCOPED_TRACE(instruction);
        Form1->Instruction = instruction;
        const int before = request.Accepted();
        Form1->Connect();
        EXPECT_TRUE(WaitFor([&] { return request.Accepted() == before + 1; }));
    }
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(started.empty());
}

// The real start: the updater receives the three words as they were, characters a shell would
// act on included, in the client's folder.
TEST_F(UpdateLaunch, TheUpdaterReceivesItsThreeArgumentsWordForWord)
{
    // Without the recorder the script really runs. It writes args.part and then renames it, so
    // args.txt appears only when complete and the wait never reads half a file.
    shell::SetRecorder(nullptr);
    dir.Write(kUpdaterProgram,
        "#!/bin/sh\n{ pwd -P; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > args.part && mv args.part args.txt\n");
    // owner_all includes execute permission, which the script needs in order to be started.
    std::filesystem::permissions(dir.File(kUpdaterProgram), std::filesystem::perms::owner_all);
    // $(), ;, |, backticks, >, * and & would be altered if a shell read them, and %20 would be
    // altered if it were decoded. They must arrive exactly as written.
    Form1->DownloadUrl = "http://dl.example/get.asp?f=a&b=$(id);x|y`id`>z*";
    Form1->DownloadFile = "%20plwin32.exe";
    Connect();
    ASSERT_TRUE(WaitFor([&] { return FileExists("args.txt"); }, 10000));
    // The first line is the folder as pwd -P resolves it, compared with the canonical path so that
    // links in the temporary path do not matter. Then come the count 3 and each word in brackets.
    EXPECT_EQ(dir.Read("args.txt"), std::filesystem::canonical(dir.Path()).string() + "\n3\n"
        "[http://dl.example/get.asp?f=a&b=$(id);x|y`id`>z*%20plwin32.exe]\n[kavotmp.exe]\n[kavotmp.exe]\n");
    EXPECT_TRUE(App().Terminated());
}
