#include "game/mainstate.h"
#include "game/settings.h"
#include "os/dataprotect.h"

#include "tempdir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
class Settings : public ::testing::Test {
protected:
    void SetUp() override { dataprotect::SetKeyFile(dir.File("key/user.key")); }
    void TearDown() override { dataprotect::SetKeyFile(String()); }
    ScopedTempDir dir;
};
}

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
    EXPECT_EQ(r.Password, "");
}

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
    EXPECT_GT(Length(ConfigValue("V7:", line, 0)), 256);
    ReadSettingsLine(r, line);
    EXPECT_EQ(r.Password, String(150, 'p'));
}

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

TEST_F(Settings, KeyFileIsPrivateToTheUser)
{
    ProtectPassword("x");
    struct stat st{};
    ASSERT_EQ(stat(dataprotect::KeyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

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
        r.BingoSetCount = 77;
        ReadSettingsLine(r, c.line);
        EXPECT_EQ(r.CallerSetPrefix, c.callerPrefix) << c.line;
        EXPECT_EQ(r.BingoSetPrefix, c.bingoPrefix) << c.line;
        EXPECT_EQ(r.BingoSetIndex, c.bingoIndex) << c.line;
        EXPECT_EQ(r.BingoSetCount, c.bingoCount) << c.line;
        EXPECT_EQ(r.AskPassword, c.ask) << c.line;
    }
}

TEST_F(Settings, OnlyTheFirstLineIsRead)
{
    dir.Write(kSettingsFile, "UN:first#\r\nUN:second#\r\n");
    String line;
    ASSERT_TRUE(ReadSettingsFile(kSettingsFile, line));
    EXPECT_EQ(line, "UN:first#");
}

// While it lives, no file of this process can grow beyond a few bytes: writes fail as on a full
// disk, whatever the rights of the user running the test.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);   // the failed write reports EFBIG instead
        rlimit small = old_;
        small.rlim_cur = 4;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }
    bool Ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
    bool ok_ = false;
};

TEST_F(Settings, FailedSaveKeepsTheOldFile)
{
    dir.Write(kSettingsFile, "UN:old#\r\n");
    {
        FullDisk full;
        ASSERT_TRUE(full.Ok());
        EXPECT_FALSE(WriteSettingsFile(kSettingsFile, "UN:new#WS:host#"));
    }
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:old#\r\n");
    EXPECT_FALSE(FileExists(String(kSettingsFile) + ".tmp"));
    // Once there is room again the save goes through.
    EXPECT_TRUE(WriteSettingsFile(kSettingsFile, "UN:new#WS:host#"));
    EXPECT_EQ(dir.Read(kSettingsFile), "UN:new#WS:host#\r\n");
}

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
    EXPECT_FALSE(WriteSettingsFile("nofolder/defaults.cfg", "UN:x#"));
}
