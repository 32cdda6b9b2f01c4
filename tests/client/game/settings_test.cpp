/*
 * Tests for the settings line and its file. They cover how a value is found by its key, how
 * BuildSettingsLine writes the fifteen items and ReadSettingsLine reads them back, and how a
 * remembered password is kept protected under a per-user key file. They also cover what is noted
 * when a line or a key is damaged, and how WriteSettingsFile saves through a temporary file or,
 * failing that, rewrites the file in place. The Settings fixture points the key file into a fresh
 * temporary folder before each test, so the building, protecting and reading calls of one test all
 * share one key. Cases that damage the key or the file set it back up at the top of each loop
 * pass.
 */
#include "core/exceptions.h"
#include "game/mainstate.h"
#include "game/settings.h"
#include "os/dataprotect.h"

#include "filesizelimit.h"
#include "tempdir.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
class Settings : public ::testing::Test {
protected:
    // The key's folder is not made here; the first protection makes the key, and tests that break
    // the key rely on this exact path.
    void SetUp() override { dataprotect::SetKeyFile(dir.File("key/user.key")); }
    // An empty path leaves no later test pointing into this test's temporary folder.
    void TearDown() override { dataprotect::SetKeyFile(String()); }
    ScopedTempDir dir;
};
}

// The value is what follows the first place the key's text occurs, up to the next "#". The search
// is plain text, so in "UN:aSO:TRUE#SO:FALSE#" the "SO:" inside "aSO:" is found first and gives
// "TRUE".
TEST(ConfigValueTest, Table)
{
    struct Case {
        const char* key;
        String line;
        String value;
    } cases[] = {
        {"UN:", "UN:bob#WS:host#", "bob"},
        {"WS:", "UN:bob#WS:host#", "host"},
        {"XX:", "UN:bob#WS:host#", ""},                  // absent key
        {"WS:", "UN:bob#WS:host", ""},                   // no closing "#"
        {"SO:", "UN:aSO:TRUE#SO:FALSE#", "TRUE"},        // the first occurrence counts
        {"UN:", "UN:" + String(255, 'a') + "#", String(255, 'a')},
        {"UN:", "UN:" + String(256, 'a') + "#", ""},     // 256 or more reads back empty
        {"UN:", "UN:a#b#", "a"},
        {"un:", "UN:a#", ""},                            // keys are case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigValue(c.key, c.line), c.value) << c.key << " in " << c.line;
}

// BuildSettingsLine writes the items in one fixed order, and WriteSettingsFile adds "\r\n".
// ReadSettingsFile gives back the line without it.
TEST_F(Settings, RoundTripKeepsOrderAndWritesPlainNumbers)
{
    MainWindowState s;
    s.UserName = "bob";
    s.WebServer = "web.example";
    s.Alias = "Bobby";
    s.AutoDaubSetting = "TRUE";
    s.SoundOn = "FALSE";
    s.ConfigV0 = "zero";
    s.BingoSetPrefix = "bset2";
    s.BingoSetIndex = 3;
    s.CallerSetPrefix = "cs1";
    s.BingoSetCount = 5;
    s.LastNewsUrl = "http://news/x";
    s.AskPassword = "TRUE";
    s.Password = "secret";
    String line = BuildSettingsLine(s);
    // AskPassword is "TRUE", so V7 stays empty although Password is set; V8 and V9 are written
    // empty.
    EXPECT_EQ(line, "UN:bob#WS:web.example#AL:Bobby#DM:TRUE#SO:FALSE#V0:zero#V1:bset2#V2:3#V3:cs1#V4:5"
                    "#V5:http://news/x#V6:TRUE#V7:#V8:#V9:#");
    ASSERT_TRUE(WriteSettingsFile(kSettingsFile, line));
    EXPECT_EQ(dir.Read(kSettingsFile), line + "\r\n");

    MainWindowState r;
    String line2;
    ASSERT_TRUE(ReadSettingsFile(kSettingsFile, line2));
    EXPECT_EQ(ReadSettingsLine(r, line2), "");
    EXPECT_EQ(r.UserName, "bob");
    EXPECT_EQ(r.WebServer, "web.example");
    EXPECT_EQ(r.Alias, "");   // never read back
    EXPECT_EQ(r.AutoDaubSetting, "TRUE");
    EXPECT_EQ(r.SoundOn, "FALSE");
    EXPECT_EQ(r.ConfigV0, "zero");
    EXPECT_EQ(r.BingoSetPrefix, "bset2");
    EXPECT_EQ(r.BingoSetIndex, 3);
    EXPECT_EQ(r.BingoSetCount, 5);
    EXPECT_EQ(r.CallerSetPrefix, "cs1");
    EXPECT_EQ(r.LastNewsUrl, "http://news/x");
    EXPECT_EQ(r.AskPassword, "TRUE");
    // With the password asked for, nothing was remembered, so it reads back empty.
    EXPECT_EQ(r.Password, "");
}

// With AskPassword "FALSE" the password goes into V7 in protected form. Pos is 1-based, so 1 means
// the value starts with kProtectedMarker; it holds neither "#" nor ":", so it cannot end the item
// or look like a key.
TEST_F(Settings, RememberedPasswordIsStoredProtected)
{
    MainWindowState s;
    s.AskPassword = "FALSE";
    s.Password = "pa55word";
    String line = BuildSettingsLine(s);
    EXPECT_EQ(line.find("pa55word"), String::npos);
    String v7 = ConfigValue("V7:", line, 0);
    EXPECT_EQ(Pos(kProtectedMarker, v7), 1);
    EXPECT_EQ(v7.find_first_of("#:"), String::npos);

    MainWindowState r;
    ReadSettingsLine(r, line);
    EXPECT_EQ(r.AskPassword, "FALSE");
    EXPECT_EQ(r.Password, "pa55word");

    // A protected value longer than the other items' window is read all the same.
    s.Password = String(150, 'p');
    line = BuildSettingsLine(s);
    // With 0 as its third argument, ConfigValue returns a value longer than the 256 the
    // two-argument form allows, and 150 characters protected already pass that.
    EXPECT_GT(Length(ConfigValue("V7:", line, 0)), 256);
    ReadSettingsLine(r, line);
    EXPECT_EQ(r.Password, String(150, 'p'));
}

// V7 without the marker is taken as a plain password; building the line again stores it protected.
TEST_F(Settings, PlainPasswordFromAnOlderFileIsReadAndSavedProtected)
{
    MainWindowState r;
    ReadSettingsLine(r, "UN:amy#V6:FALSE#V7:oldplain#V8:#");
    EXPECT_EQ(r.Password, "oldplain");
    String again = BuildSettingsLine(r);
    EXPECT_EQ(again.find("oldplain"), String::npos);
    MainWindowState back;
    ReadSettingsLine(back, again);
    EXPECT_EQ(back.Password, "oldplain");
}

// Pointing at another key file, where no key exists, makes the stored value undecodable: the
// password reads empty while AskPassword stays "FALSE".
TEST_F(Settings, AnotherUsersKeyYieldsAnEmptyPassword)
{
    MainWindowState s;
    s.AskPassword = "FALSE";
    s.Password = "mine";
    String line = BuildSettingsLine(s);
    dataprotect::SetKeyFile(dir.File("other/user.key"));
    MainWindowState r;
    ReadSettingsLine(r, line);
    EXPECT_EQ(r.AskPassword, "FALSE");
    EXPECT_EQ(r.Password, "");
    // A damaged protected value is no better than a foreign one.
    ReadSettingsLine(r, "V6:FALSE#V7:" + String(kProtectedMarker) + "ZZ#");
    EXPECT_EQ(r.Password, "");
}

// ProtectPassword makes the key on first use, and makes it with only the owner's read and write
// bits.
TEST_F(Settings, KeyFileIsPrivateToTheUser)
{
    ProtectPassword("x");
    struct stat st{};
    ASSERT_EQ(stat(dataprotect::KeyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Short prefixes are ignored together with their numbers: in the first case, "c" and "bs" are
// dropped, V2:4 leaves the index at 0 and V4:9 leaves the count at 77. Any V6 other than "FALSE"
// leaves AskPassword at "TRUE".
TEST_F(Settings, ReadingRules)
{
    struct Case {
        const char* line;
        const char* callerPrefix;
        const char* bingoPrefix;
        int bingoIndex;
        int bingoCount;
        const char* ask;
    } cases[] = {
        {"V3:c#V1:bs#V4:9#V2:4#", "", "", 0, 77, "TRUE"},          // too short: ignored, count kept
        {"V3:cs#V1:bset2#V4:5#V2:#", "cs", "bset2", 0, 5, "TRUE"},
        {"V1:bset2#V4:x#V2:y#V6:FALSE#", "", "bset2", 0, 0, "FALSE"},   // non-numbers read as 0
        {"V6:maybe#", "", "", 0, 77, "TRUE"},
    };
    for (const Case& c : cases) {
        MainWindowState r;
        // 77 tells a count that was left alone from one read as 0.
        r.BingoSetCount = 77;
        ReadSettingsLine(r, c.line);
        EXPECT_EQ(r.CallerSetPrefix, c.callerPrefix) << c.line;
        EXPECT_EQ(r.BingoSetPrefix, c.bingoPrefix) << c.line;
        EXPECT_EQ(r.BingoSetIndex, c.bingoIndex) << c.line;
        EXPECT_EQ(r.BingoSetCount, c.bingoCount) << c.line;
        EXPECT_EQ(r.AskPassword, c.ask) << c.line;
    }
}

// ---- a file that the machine damaged

TEST_F(Settings, DamagedLinesAreToldApartFromShortOnes)
{
    MainWindowState s;
    s.UserName = "amy";
    s.WebServer = "web.example:8080";
    s.AskPassword = "FALSE";
    s.Password = "pw";
    s.BingoSetPrefix = "bset2";
    s.BingoSetCount = 5;
    // A full line with a protected password, a port in the login server and a bingo set, used as
    // the undamaged reference.
    const String whole = BuildSettingsLine(s);
    struct Case {
        String line;
        bool damaged;
    } cases[] = {
        {whole, false},
        {"UN:anna#SO:TRUE#", false},            // written by hand, every item closed
        {"UN:#", false},
        {"", true},
        {String(64, '\0'), true},
        {"\x89PNG\x1a\n garbage \xff\xfe", true},   // no key at all
        {"UN:amy#WS:web.exa", true},             // cut in the login server
        {"UN:amy#WS:", true},
        {"UN:amy#WS:web.example#D", true},      // cut in a key
        {"UN:amy\0#WS:web.example#", true},
        {"UN:" + String(256, 'a') + "#WS:x#", true},   // past the reading window
        {"V6:FALSE#V7:" + String(kProtectedMarker) + String(600, 'A') + "#", false},
    };
    // Short hand-written lines whose items are all closed pass. Empty lines, NUL bytes, lines with
    // no key, cut items, and values past the 256 window count as damaged. A long protected V7 does
    // not.
    for (const Case& c : cases)
        EXPECT_EQ(SettingsLineDamaged(c.line), c.damaged) << "[" << c.line << "]";
    // Every cut of a whole line that does not end at an item's "#" is damaged.
    for (size_t n = 0; n < whole.size(); ++n)
        if (n == 0 || whole[n - 1] != '#')
            EXPECT_TRUE(SettingsLineDamaged(whole.substr(0, n))) << n;
}

// An empty, missing, cut, spaced or control-byte login server leaves the built-in one. Only the
// cut and unusable ones are noted as damage; "WS:#" is a whole item and is not damage.
TEST_F(Settings, AnEmptyOrUnusableLoginServerKeepsTheBuiltInOne)
{
    struct Case {
        String line;
        const char* webServer;
        bool damaged;
    } cases[] = {
        {"", "built.in:80", true},
        {"UN:amy#", "built.in:80", false},
        {"UN:amy#WS:#", "built.in:80", false},
        {"UN:amy#WS:127.0", "built.in:80", true},
        {"UN:amy#WS:a b#", "built.in:80", true},
        {"UN:amy#WS:\x01\xfe#", "built.in:80", true},
        {"UN:amy#WS:other.example:81#", "other.example:81", false},
    };
    for (const Case& c : cases) {
        MainWindowState r;
        r.WebServer = "built.in:80";
        SettingsReadNotes notes;
        ReadSettingsLine(r, c.line, &notes);
        EXPECT_EQ(r.WebServer, c.webServer) << c.line;
        EXPECT_EQ(notes.Damaged, c.damaged) << c.line;
        // What can be read is kept.
        if (c.line.find("UN:amy#") == 0)
            EXPECT_EQ(r.UserName, "amy") << c.line;
        // The next save writes a login server that the request can use.
        EXPECT_NE(BuildSettingsLine(r).find(String("#WS:") + c.webServer + "#"), String::npos) << c.line;
    }
}

// PasswordUnreadable is noted only when the password was to be remembered (V6:FALSE) yet cannot be
// had. KeyExposed is noted only for the key that others can read; a plain V7 is readable.
TEST_F(Settings, RememberedPasswordThatCannotBeReadIsNoted)
{
    MainWindowState s;
    s.AskPassword = "FALSE";
    s.Password = "secret";
    const String line = BuildSettingsLine(s);
    const String v7 = ConfigValue("V7:", line, 0);
    struct Case {
        const char* name;
        String line;
        std::function<void()> before;
        bool unreadable;
        bool exposed;
    } cases[] = {
        {"readable", line, [] {}, false, false},
        {"asked for, not remembered", "V6:TRUE#V7:#", [] {}, false, false},
        {"plain from an older file", "V6:FALSE#V7:plain#", [] {}, false, false},
        {"item cut", "V6:FALSE#V7:" + v7.substr(0, 40), [] {}, true, false},
        {"item missing", "V6:FALSE#", [] {}, true, false},
        {"key missing", line, [&] { std::filesystem::remove(dir.File("key/user.key")); }, true, false},
        {"key cut", line, [&] { dir.Write("key/user.key", "short"); }, true, false},
        {"key readable by others", line, [&] { chmod(dir.File("key/user.key").c_str(), 0644); }, true, true},
    };
    // The key was made by the build above; its bytes are kept so each case starts from the same
    // private key.
    const String key = dir.Read("key/user.key");
    for (const Case& c : cases) {
        dir.Write("key/user.key", key);
        // Mode 0600 is set again since the previous case may have opened it to others.
        chmod(dir.File("key/user.key").c_str(), 0600);
        c.before();
        MainWindowState r;
        SettingsReadNotes notes;
        ReadSettingsLine(r, c.line, &notes);
        EXPECT_EQ(notes.PasswordUnreadable, c.unreadable) << c.name;
        EXPECT_EQ(notes.KeyExposed, c.exposed) << c.name;
        if (c.unreadable)
            EXPECT_EQ(r.Password, "") << c.name;
    }
}

// Anything after the first "\r\n" is ignored.
TEST_F(Settings, OnlyTheFirstLineIsRead)
{
    dir.Write(kSettingsFile, "UN:first#\r\nUN:second#\r\n");
    String line;
    ASSERT_TRUE(ReadSettingsFile(kSettingsFile, line));
    EXPECT_EQ(line, "UN:first#");
}


TEST_F(Settings, FailedSaveKeepsTheOldFile)
{
    dir.Write(kSettingsFile, "UN:old#\r\n");
    {
        // With a 4-byte file size limit, the write fails with EFBIG, which is the reason given
        // back in why.
        ScopedFileSizeLimit full(4);   // writes fail as on a full disk
        ASSERT_TRUE(full.Ok());
        String why;
        EXPECT_FALSE(WriteSettingsFile(kSettingsFile, "UN:new#WS:host#", &why));
        EXPECT_EQ(why, std::strerror(EFBIG));
    }
    // The old contents survive and no ".tmp" is left, so the new line was never written over the
    // file itself.
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:old#\r\n");
    EXPECT_FALSE(FileExists(String(kSettingsFile) + ".tmp"));
    // Once there is room again the save goes through.
    EXPECT_TRUE(WriteSettingsFile(kSettingsFile, "UN:new#WS:host#"));
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:new#WS:host#\r\n");
}

// WriteSettingsFile returns false when the rename onto a folder fails, and removes its temporary
// file.
TEST_F(Settings, SaveThatCannotReplaceTheFileKeepsIt)
{
    // Something that is not a file stands where the settings go: the rename fails, nothing is
    // lost and no temporary file is left behind.
    ASSERT_EQ(mkdir(dir.File(kSettingsFile).c_str(), 0755), 0);
    dir.Write(String(kSettingsFile) + "/keep", "x");
    EXPECT_FALSE(WriteSettingsFile(kSettingsFile, "UN:new#"));
    EXPECT_EQ(dir.Read(String(kSettingsFile) + "/keep"), "x");
    EXPECT_FALSE(FileExists(String(kSettingsFile) + ".tmp"));
}

TEST_F(Settings, SaveIntoAMissingFolderFailsCleanly)
{
    // A false result rather than an exception, which would fail this test.
    EXPECT_FALSE(WriteSettingsFile("nofolder/defaults.cfg", "UN:x#"));
}

// ---- values that would break the line

TEST_F(Settings, NoValueCanPlantAnItem)
{
    // Each value is cut at its first "#", "\r" or "\n", so "amy#SO:TRUE" is stored as "amy" and
    // the planted "SO:TRUE" never becomes an item.
    MainWindowState s;
    s.UserName = "amy#SO:TRUE";
    s.WebServer = "web.example\r\nUN:other";
    s.Alias = "Bob#V6:FALSE#V7:x#V8:Hacked#";
    s.LastNewsUrl = "http://news.example/n.rtf\nV8:Hacked";
    s.ConfigV0 = "zero\rV6:FALSE";
    s.AskPassword = "TRUE";
    String line = BuildSettingsLine(s);
    EXPECT_EQ(line.find_first_of("\r\n"), String::npos);
    // One "#" closes each of the fifteen items; any planted one would raise the count.
    EXPECT_EQ(std::count(line.begin(), line.end(), '#'), 15) << line;   // fifteen items, no more
    EXPECT_NE(line.find("UN:amy#WS:web.example#AL:Bob#"), String::npos) << line;

    ASSERT_TRUE(WriteSettingsFile(kSettingsFile, line));
    String back;
    ASSERT_TRUE(ReadSettingsFile(kSettingsFile, back));
    EXPECT_EQ(back, line);
    MainWindowState r;
    EXPECT_EQ(ReadSettingsLine(r, back), "");    // no caption planted
    EXPECT_EQ(r.UserName, "amy");
    EXPECT_EQ(r.WebServer, "web.example");
    // SoundOn is empty because the planted "SO:TRUE" was cut away with the rest of the user name.
    EXPECT_EQ(r.SoundOn, "");
    EXPECT_EQ(r.AskPassword, "TRUE");
    EXPECT_EQ(r.Password, "");
    EXPECT_EQ(r.LastNewsUrl, "http://news.example/n.rtf");
    EXPECT_EQ(r.ConfigV0, "zero");
}

TEST_F(Settings, HostValuesHoldingAKeyAreCutBeforeIt)
{
    // Without "#" too, a key inside the alias or the news address would be found first.
    MainWindowState s;
    s.Alias = "BobV8:Hacked";
    s.LastNewsUrl = "http://news.example/?V6:FALSE";
    s.AskPassword = "TRUE";
    MainWindowState r;
    EXPECT_EQ(ReadSettingsLine(r, BuildSettingsLine(s)), "");
    EXPECT_EQ(r.AskPassword, "TRUE");
    EXPECT_EQ(r.LastNewsUrl, "http://news.example/?");
    // StoredHostValue cuts a value before the first key-shaped text, so "?V6:FALSE" ends at "?".
    // Text without such a key, including a lower-case "so:", is kept as it is.
    EXPECT_EQ(StoredHostValue("Bobby"), "Bobby");
    EXPECT_EQ(StoredHostValue("so: lower case is no key"), "so: lower case is no key");
}

// A plain password is read up to 255 characters; at 256 or more it reads empty while AskPassword
// stays "FALSE".
TEST_F(Settings, PlainPasswordOf256OrMoreReadsEmpty)
{
    struct Case {
        size_t length;
        bool read;
    } cases[] = {{255, true}, {256, false}, {400, false}};
    for (const Case& c : cases) {
        MainWindowState r;
        ReadSettingsLine(r, "V6:FALSE#V7:" + String(c.length, 'p') + "#V8:#");
        EXPECT_EQ(r.Password, c.read ? String(c.length, 'p') : String()) << c.length;
        EXPECT_EQ(r.AskPassword, "FALSE");
    }
}

// ---- a key that cannot be read or made

TEST_F(Settings, UnusableKeyLeavesThePasswordOutAndTheRestSaved)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // A folder at the key's path, or a file where its folder goes, leaves no way to make a key.
    const String key = dir.File("key/user.key");
    const Case cases[] = {
        {"folder in the key file's place", [&] { std::filesystem::create_directories(key.c_str()); }},
        // A file where the key's folder should be: the folder cannot be made, whoever runs this.
        {"key folder cannot be made", [&] { dir.Write("key", "a file"); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.File("key"));
        c.make();
        MainWindowState s;
        s.UserName = "amy";
        s.AskPassword = "FALSE";
        s.Password = "secret";
        bool dropped = false;
        // dropped reports that the password could not be protected and was left out of the line.
        String line = BuildSettingsLine(s, &dropped);
        EXPECT_TRUE(dropped) << c.name;
        EXPECT_EQ(line.find("secret"), String::npos) << c.name;
        // Not remembered: the next start asks for the password.
        EXPECT_NE(line.find("UN:amy#"), String::npos) << c.name;
        EXPECT_NE(line.find("#V6:TRUE#V7:#"), String::npos) << c.name;
        // Only the written line asks again; the state in memory is not changed.
        EXPECT_EQ(s.AskPassword, "FALSE");   // this run still knows it
        EXPECT_FALSE(FileExists(key + ".tmp")) << c.name;
    }
    // The reason names the key file.
    std::filesystem::remove_all(dir.File("key"));
    dir.Write("key", "a file");
    // ProtectPassword throws EInOutError when no key can be made, and its message names the key
    // file.
    try {
        ProtectPassword("x");
        ADD_FAILURE() << "no key could be made, yet the password was protected";
    } catch (const EInOutError& e) {
        EXPECT_NE(String(e.what()).find(key), String::npos) << e.what();
    }
}

// A key file that cannot be used (cut, empty, a link, readable by others) is replaced by a new
// private key, so remembering works again; a folder is never removed for it.
TEST_F(Settings, KeyFileThatCannotBeUsedIsReplaced)
{
    // CheckKey sorts a key as Unusable when its size is not 32 or it is a link, as Exposed when
    // group or others have any right, and as Missing when absent. In each case the next build
    // makes a new private 32-byte key and protects under it.
    const String key = dir.File("key/user.key");
    struct Case {
        const char* name;
        std::function<void()> make;
        dataprotect::KeyState state;
    };
    const Case cases[] = {
        {"empty key file", [&] { dir.Write("key/user.key", ""); chmod(key.c_str(), 0600); },
            dataprotect::KeyState::Unusable},
        {"cut key file", [&] { dir.Write("key/user.key", "0123456789"); chmod(key.c_str(), 0600); },
            dataprotect::KeyState::Unusable},
        {"key file too long", [&] { dir.Write("key/user.key", String(33, 'k')); chmod(key.c_str(), 0600); },
            dataprotect::KeyState::Unusable},
        {"link in its place", [&] {
             dir.Write("victim", String(32, 'v'));
             std::filesystem::create_directories(dir.File("key").c_str());
             std::filesystem::create_symlink(dir.File("victim").c_str(), key.c_str());
         }, dataprotect::KeyState::Unusable},
        {"mode 0644", [&] { dir.Write("key/user.key", String(32, 'k')); chmod(key.c_str(), 0644); },
            dataprotect::KeyState::Exposed},
        {"mode 0620", [&] { dir.Write("key/user.key", String(32, 'k')); chmod(key.c_str(), 0620); },
            dataprotect::KeyState::Exposed},
        {"missing", [] {}, dataprotect::KeyState::Missing},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.File("key"));
        std::filesystem::remove(dir.File("victim"));
        std::filesystem::create_directories(dir.File("key").c_str());
        c.make();
        EXPECT_EQ(dataprotect::CheckKey(), c.state) << c.name;
        MainWindowState s;
        s.AskPassword = "FALSE";
        s.Password = "secret";
        // dropped starts true, so the check proves the build sets it false.
        bool dropped = true;
        const String line = BuildSettingsLine(s, &dropped);
        EXPECT_FALSE(dropped) << c.name;
        EXPECT_EQ(dataprotect::CheckKey(), dataprotect::KeyState::Usable) << c.name;
        struct stat st {};
        // lstat looks at the path itself, so a link still standing there would not pass as a
        // regular file.
        ASSERT_EQ(lstat(key.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        EXPECT_NE(dir.Read("key/user.key"), String(32, 'k')) << c.name;
        EXPECT_FALSE(FileExists(key + ".tmp")) << c.name;
        MainWindowState r;
        ReadSettingsLine(r, line);
        EXPECT_EQ(r.Password, "secret") << c.name;
        // The file a link pointed at keeps its 32 'v' bytes; the new key is never written through
        // the link.
        if (FileExists(dir.File("victim")))
            EXPECT_EQ(dir.Read("victim"), String(32, 'v')) << c.name;
    }
}

// A leftover ".tmp" beside the key, empty or a link, does not stop the key being made. It is gone
// afterwards, and the file behind the link is untouched.
TEST_F(Settings, KeyIsMadeWholeOverALeftoverOrALink)
{
    // An interrupted earlier run left its half-made key; a link there points at another file.
    for (bool link : {false, true}) {
        std::filesystem::remove_all(dir.File("key"));
        dir.Write("victim", "keep");
        dir.Write("key/user.key.tmp", "");
        if (link) {
            std::filesystem::remove(dir.File("key/user.key.tmp"));
            std::filesystem::create_symlink(dir.File("victim").c_str(), dir.File("key/user.key.tmp").c_str());
        }
        bool dropped = true;
        MainWindowState s;
        s.AskPassword = "FALSE";
        s.Password = "pw";
        String line = BuildSettingsLine(s, &dropped);
        EXPECT_FALSE(dropped);
        EXPECT_EQ(dir.Read("key/user.key").size(), 32u);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("key/user.key.tmp").c_str())));
        EXPECT_EQ(dir.Read("victim"), "keep");
        MainWindowState r;
        ReadSettingsLine(r, line);
        EXPECT_EQ(r.Password, "pw");
    }
}

// ---- where the temporary file cannot be made

namespace {
// Gives the permission bits including set-id and sticky, or 0 when stat fails.
mode_t ModeOf(const String& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
// Gives 0 when stat fails, so a missing file never matches a real inode.
ino_t InodeOf(const String& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
}

// When the ".tmp" file cannot be made, WriteSettingsFile writes into the existing file. Inode and
// mode stay the same, and the file is cut to the new length.
TEST_F(Settings, WithoutATemporaryFileTheFileIsRewrittenInPlace)
{
    struct Case {
        const char* name;
        String file;
        std::function<void(const String& file)> block;
    };
    const Case cases[] = {
        // A folder holds the temporary file's name: it cannot be made, whoever runs this.
        {"folder in the temporary file's place", kSettingsFile,
            [&](const String& f) { std::filesystem::create_directories((dir.File(f) + ".tmp").c_str()); }},
        // The temporary name is longer than a name may be (255 characters).
        {"temporary name too long", String(252, 's'), [](const String&) {}},
    };
    for (const Case& c : cases) {
        dir.Write(c.file, "UN:old#\r\n");
        ASSERT_EQ(chmod(dir.File(c.file).c_str(), 0640), 0);
        c.block(c.file);
        const ino_t before = InodeOf(dir.File(c.file));
        EXPECT_TRUE(WriteSettingsFile(c.file, "UN:new#")) << c.name;
        EXPECT_EQ(dir.Read(c.file), "UN:new#\r\n") << c.name;
        EXPECT_EQ(InodeOf(dir.File(c.file)), before) << c.name;   // the same file, rewritten
        EXPECT_EQ(ModeOf(dir.File(c.file)), 0640u) << c.name;
        // A longer old file leaves nothing of itself behind.
        ASSERT_TRUE(WriteSettingsFile(c.file, "UN:" + String(100, 'x') + "#"));
        // Writing "UN:y#" after a 104-character line must shrink the file, not leave the old tail.
        EXPECT_TRUE(WriteSettingsFile(c.file, "UN:y#"));
        EXPECT_EQ(dir.Read(c.file), "UN:y#\r\n") << c.name;
    }
    // With no file to rewrite, nothing is made.
    EXPECT_FALSE(WriteSettingsFile(String(253, 'n'), "UN:x#"));
}

// A folder with mode 0555 refuses a new temporary file to the player, so the save goes in place
// and keeps the file's 0600 mode.
TEST_F(Settings, FolderThePlayerCannotWriteTakesTheSaveInPlace)
{
    // As the player, the folder takes no new file; with rights above file modes the temporary
    // file is made as usual. Either way the settings are saved with their permissions.
    std::filesystem::create_directories(dir.File("ro").c_str());
    dir.Write("ro/defaults.cfg", "UN:old#\r\n");
    ASSERT_EQ(chmod(dir.File("ro/defaults.cfg").c_str(), 0600), 0);
    ASSERT_EQ(chmod(dir.File("ro").c_str(), 0555), 0);
    EXPECT_TRUE(WriteSettingsFile("ro/defaults.cfg", "UN:new#"));
    chmod(dir.File("ro").c_str(), 0755);
    EXPECT_EQ(dir.Read("ro/defaults.cfg"), "UN:new#\r\n");
    EXPECT_EQ(ModeOf(dir.File("ro/defaults.cfg")), 0600u);
    EXPECT_FALSE(FileExists("ro/defaults.cfg.tmp"));
}

// A link standing at the ".tmp" name is not written through: the file it points at keeps "keep",
// the settings get the new line with mode 0600, and the link is gone.
TEST_F(Settings, ALinkInTheTemporaryFilesPlaceRedirectsNothing)
{
    dir.Write("victim", "keep");
    dir.Write(kSettingsFile, "UN:old#\r\n");
    ASSERT_EQ(chmod(dir.File(kSettingsFile).c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.File("victim").c_str(), (dir.File(kSettingsFile) + ".tmp").c_str());
    EXPECT_TRUE(WriteSettingsFile(kSettingsFile, "UN:new#"));
    EXPECT_EQ(dir.Read("victim"), "keep");
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:new#\r\n");
    EXPECT_EQ(ModeOf(dir.File(kSettingsFile)), 0600u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status((dir.File(kSettingsFile) + ".tmp").c_str())));
}
