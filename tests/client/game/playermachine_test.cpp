// What the player's own machine does to the settings file and to the key of the remembered
// password, met at the windows as they start: a damaged file never locks the player out, a key
// that others can read is never used again, and every failure is told once, plainly.
#include "clientfixture.h"
#include "filesizelimit.h"
#include "httpresponder.h"
#include "waitfor.h"

#include "game/mainstate.h"
#include "game/settings.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* kLoginPath = "/divozerev/kvplay466.asp";

class PlayerMachine : public ClientFixture {
protected:
    // What goes beside the program, so that the start-up shows no box of its own.
    void SetUp() override
    {
        ClientFixture::SetUp();
        for (const auto& e : std::filesystem::directory_iterator(ShippedFolder()))
            if (e.path().filename() != "host")
                std::filesystem::copy(e.path(), std::filesystem::path(dir.Path()) / e.path().filename(),
                    std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        dataprotect::SetKeyOwnerForTests(-1);
        ClientFixture::TearDown();
    }
    // The windows as at start, the site's login server on loopback; the boxes of the start-up
    // (shown once the loop runs) are kept.
    void StartWindows()
    {
        dir.Write("plwin32.ini", "LoginServer=" + http.HostPort() + "\n");
        http.Route(kLoginPath, {200, "instruct:NONE%"});
        CreateClientWindows();
        for (int i = 0; i < 5; ++i)
            App().ProcessMessages();
    }
    void Restart()
    {
        DestroyClientWindows();
        App().ClearMessages();
        StartWindows();
    }
    std::vector<String> BoxesWith(const String& text) const
    {
        std::vector<String> v;
        for (const String& b : Boxes())
            if (b.find(text) != String::npos)
                v.push_back(b);
        return v;
    }
    // The player types a player ID and password, ticks "Remember my Password." and presses
    // Connect; true once the login request has reached the login server.
    bool ConnectAs(const String& id, const String& password)
    {
        const size_t before = http.Requests().size();
        logindialog->Edit1->SetText(id);
        logindialog->Edit2->SetText(password);
        logindialog->CheckBox1->SetChecked(true);
        Dispatch([] { logindialog->Button1Click(nullptr); });
        if (!WaitFor([&] { return http.Requests().size() > before && Form1->Password == password; }))
            return false;
        // The game host's login success saves the settings with the password of this login.
        Form1->SaveDefaults();
        return true;
    }
    // A settings line remembering "secret" for amy, under the key of the fixture.
    String RememberingLine()
    {
        MainWindowState s;
        s.UserName = "amy";
        s.WebServer = http.HostPort();
        s.AskPassword = "FALSE";
        s.Password = "secret";
        return BuildSettingsLine(s);
    }
    String PasswordReadBack()
    {
        String line;
        if (!ReadSettingsFile(kSettingsFile, line))
            return "(no file)";
        MainWindowState r;
        ReadSettingsLine(r, line);
        return r.Password;
    }
    HttpResponder http;
};

const char* kCouldNotRead = "could not be read whole";
// Bytes of a picture and control characters, with no key in them.
const char kGarbledBytes[] = "\x89PNG\r\n\x1a\n\xff\xfe garbage \x01\x02";
const String kGarbled(kGarbledBytes, sizeof kGarbledBytes - 1);
}

// An empty, garbled or cut file: the built-in login server stays, what can be read is kept, the
// player is told once, and the login goes out; the next start finds the file whole.
TEST_F(PlayerMachine, DamagedSettingsFileNeverLocksThePlayerOut)
{
    struct Case {
        const char* name;
        String content;
        const char* userName;
    } cases[] = {
        {"empty", "", ""},
        {"empty line", "\r\n", ""},
        {"zeros", String(300, '\0'), ""},
        {"garbled", kGarbled, ""},
        {"cut in the login server", "UN:amy#WS:127.0", "amy"},
        {"cut after its key", "UN:amy#WS:", "amy"},
        {"login server garbled", "UN:amy#WS:\x01\xfe\x80#AL:#DM:#SO:FALSE#V0:#V1:#V2:0#V3:#V4:0#V5:#V6:TRUE#V7:#V8:#V9:#\r\n", "amy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyClientWindows();
        App().ClearMessages();
        dir.Write(kSettingsFile, c.content);
        StartWindows();
        EXPECT_EQ(Form1->WebServer, http.HostPort());
        EXPECT_EQ(Form1->UserName, c.userName);
        EXPECT_EQ(logindialog->Edit1->Text(), c.userName);
        const auto told = BoxesWith(kCouldNotRead);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(dir.File(kSettingsFile)), String::npos) << told[0];
        EXPECT_EQ(Boxes().size(), 1u);
        // Connect saves first and then posts the web login to the built-in server.
        EXPECT_TRUE(ConnectAs("amy", "pw"));
        EXPECT_NE(dir.Read(kSettingsFile).find("#WS:" + http.HostPort() + "#"), String::npos);
        EXPECT_FALSE(SettingsLineDamaged(dir.Read(kSettingsFile).substr(0, dir.Read(kSettingsFile).size() - 2)));
        // Told once: the file is whole from the first save on.
        Restart();
        EXPECT_TRUE(BoxesWith(kCouldNotRead).empty());
        EXPECT_EQ(Form1->WebServer, http.HostPort());
    }
}

TEST_F(PlayerMachine, ShortFileWrittenByHandIsNoDamage)
{
    dir.Write(kSettingsFile, "UN:anna#SO:FALSE#");
    StartWindows();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Form1->UserName, "anna");
    EXPECT_EQ(Form1->WebServer, http.HostPort());   // no "WS:": the built-in one
}

// A key file that others can read, or that another account owns, is never used: a new private
// key takes its place, the password it protected goes from the file, and the player is told to
// type it again; typed again and remembered, it is protected under the new key.
TEST_F(PlayerMachine, KeyThatOthersCanReadIsReplacedAndThePasswordDropped)
{
    const String key = dataprotect::KeyFile();
    struct Case {
        const char* name;
        std::function<void()> expose;
    } cases[] = {
        {"mode 0644", [&] { chmod(key.c_str(), 0644); }},
        {"mode 0640", [&] { chmod(key.c_str(), 0640); }},
        {"mode 0602", [&] { chmod(key.c_str(), 0602); }},
        // As root the file really changes hands; otherwise the check is told to expect another
        // account, which makes the same case of the player's own file.
        {"another owner", [&] {
             if (geteuid() == 0)
                 ASSERT_EQ(chown(key.c_str(), 65534, 65534), 0);
             else
                 dataprotect::SetKeyOwnerForTests(int(geteuid()) + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyClientWindows();
        App().ClearMessages();
        std::filesystem::remove(key.c_str());
        const String line = RememberingLine();
        dir.Write(kSettingsFile, line + "\r\n");
        const String oldKey = dir.Read("user.key");
        ASSERT_EQ(oldKey.size(), 32u);
        c.expose();
        StartWindows();
        dataprotect::SetKeyOwnerForTests(-1);
        const auto told = BoxesWith("type your password again");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(key), String::npos) << told[0];
        EXPECT_TRUE(BoxesWith(kCouldNotRead).empty());
        // Nothing logs in with it, nor shows it.
        EXPECT_EQ(Form1->Password, "");
        EXPECT_EQ(Form1->AskPassword, "TRUE");
        EXPECT_EQ(logindialog->Edit2->Text(), "");
        EXPECT_TRUE(logindialog->CheckBox1->Checked());
        // A new private key, and the file no longer holds what the old one protected.
        struct stat st {};
        ASSERT_EQ(stat(key.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_NE(dir.Read("user.key"), oldKey);
        EXPECT_EQ(dataprotect::CheckKey(), dataprotect::KeyState::Usable);
        const String saved = dir.Read(kSettingsFile);
        EXPECT_EQ(saved.find(ConfigValue("V7:", line, 0)), String::npos);
        EXPECT_NE(saved.find("UN:amy#"), String::npos);
        EXPECT_NE(saved.find("#V6:TRUE#V7:#"), String::npos);
        // Typed again and remembered: protected under the new key.
        EXPECT_TRUE(ConnectAs("amy", "secret"));
        EXPECT_EQ(PasswordReadBack(), "secret");
    }
}

// A key that cannot be read (cut, another, missing, not a file) while a protected password is
// stored: the player is told at the login dialog, nothing logs in with an empty password by
// itself, and a key file that cannot be used is replaced so that remembering works again.
TEST_F(PlayerMachine, UnreadableKeyIsToldAtTheLoginDialogAndRemembersAgain)
{
    const String key = dataprotect::KeyFile();
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool remembersAgain;
    } cases[] = {
        {"cut", [&] { dir.Write("user.key", "0123456789"); chmod(key.c_str(), 0600); }, true},
        {"empty", [&] { dir.Write("user.key", ""); chmod(key.c_str(), 0600); }, true},
        {"another key", [&] { dir.Write("user.key", String(32, 'x')); chmod(key.c_str(), 0600); }, true},
        {"missing", [&] { std::filesystem::remove(key.c_str()); }, true},
        {"a folder in its place", [&] {
             std::filesystem::remove(key.c_str());
             std::filesystem::create_directories(key.c_str());
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyClientWindows();
        App().ClearMessages();
        std::filesystem::remove_all(key.c_str());
        dir.Write(kSettingsFile, RememberingLine() + "\r\n");
        c.damage();
        StartWindows();
        const auto told = BoxesWith("remembered password could not be read");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(logindialog->Visible());
        EXPECT_EQ(logindialog->Edit2->Text(), "");
        EXPECT_TRUE(logindialog->CheckBox1->Checked());
        // "Connect to Game" shows the dialog instead of logging in with an empty password.
        EXPECT_EQ(Form1->AskPassword, "TRUE");
        EXPECT_EQ(Form1->Password, "");
        EXPECT_TRUE(ConnectAs("amy", "secret"));
        if (c.remembersAgain) {
            EXPECT_EQ(PasswordReadBack(), "secret");
            EXPECT_EQ(dataprotect::CheckKey(), dataprotect::KeyState::Usable);
        } else {
            // Nothing is removed for it; the status line names the key file.
            EXPECT_TRUE(std::filesystem::is_directory(key.c_str()));
            EXPECT_NE(Form1->status->Caption().find(key), String::npos) << Form1->status->Caption();
            EXPECT_EQ(dir.Read(kSettingsFile).find("secret"), String::npos);
        }
        std::filesystem::remove_all(key.c_str());
    }
}

// A failed save is told in a box that names the file and the reason, once a run; the status
// line says so at every failed save.
TEST_F(PlayerMachine, FailedSaveIsToldInABoxOnceAndOnTheStatusLineEachTime)
{
    dir.Write(kSettingsFile, "UN:amy#SO:FALSE#\r\n");
    StartWindows();
    ASSERT_TRUE(Boxes().empty());
    const String reason = std::strerror(EFBIG);
    const String statusText = String("Settings could not be saved to defaults.cfg: ") + reason;
    {
        ScopedFileSizeLimit full(4);   // writes fail as on a full disk
        ASSERT_TRUE(full.Ok());
        Form1->TurnSoundON1Click(nullptr);
        EXPECT_EQ(Form1->status->Caption(), statusText);
        Form1->status->SetCaption("something else");
        Form1->OFF1Click(nullptr);
        EXPECT_EQ(Form1->status->Caption(), statusText);
    }
    for (int i = 0; i < 5; ++i)
        App().ProcessMessages();
    auto told = BoxesWith("could not be saved");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(dir.File(kSettingsFile)), String::npos) << told[0];
    EXPECT_NE(told[0].find(reason), String::npos) << told[0];
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:amy#SO:FALSE#\r\n");
    // Room again: the save goes through. A later failure is on the status line, in no new box.
    Form1->TurnSoundON1Click(nullptr);
    EXPECT_NE(dir.Read(kSettingsFile).find("#SO:TRUE#"), String::npos);
    {
        ScopedFileSizeLimit full(4);   // writes fail as on a full disk
        Form1->OFF1Click(nullptr);
        EXPECT_EQ(Form1->status->Caption(), statusText);
    }
    for (int i = 0; i < 5; ++i)
        App().ProcessMessages();
    EXPECT_EQ(BoxesWith("could not be saved").size(), 1u);
}
