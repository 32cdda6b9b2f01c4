// The main window's start-up: the defaults later work relies on, texts from the working folder,
// everything else from the program folder.
#include "core/application.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/settings.h"
#include "os/dataprotect.h"
#include "core/files.h"
#include "ui/cursors.h"
#include "ui/eproundbtn.h"

#include "tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTexts();
        prog = dir.Path() + "/prog";
        work = dir.Path() + "/work";
        std::filesystem::create_directories(prog);
        std::filesystem::create_directories(work);
        SetProgramFolder(prog);
        SetCurrentDir(work);
        dataprotect::SetKeyFile(dir.File("user.key"));
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        ClearTexts();
        SetProgramFolder(String());
        dataprotect::SetKeyFile(String());
    }
    void Start()
    {
        Form1 = new TForm1;
        Form1->Created();
    }
    void WriteProg(const String& name, const String& content) { dir.Write("prog/" + name, content); }
    // The logo and skins that come with the client, so that their absence adds no box of its own.
    void WriteShippedPictures()
    {
        const auto data = std::filesystem::path(PL_DATA_DIR);
        std::filesystem::copy_file(data / "logo.gif", std::filesystem::path(prog) / "logo.gif");
        std::filesystem::copy(data / "skins", std::filesystem::path(prog) / "skins", std::filesystem::copy_options::recursive);
    }

    ScopedTempDir dir;
    String prog, work;
};
}

TEST_F(StartUp, DefaultsWithoutAnyFile)
{
    Start();
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "DIVOZerev v4.66");
    EXPECT_EQ(f.Left(), 1);
    EXPECT_EQ(f.Top(), 1);
    EXPECT_EQ(f.Width(), 640);
    EXPECT_EQ(f.Height(), 525);
    EXPECT_EQ(f.CardsInPlay, 6);
    EXPECT_TRUE(f.CardsReady);
    EXPECT_EQ(f.ClientVersion, "466");
    EXPECT_EQ(f.VersionTag, "PLWIN466");
    EXPECT_EQ(f.LanguageCode, "en");
    EXPECT_EQ(f.RevealPeriod, 9);
    EXPECT_EQ(f.RevealCountdown, 9);
    EXPECT_EQ(f.BoardFontSize, 8);
    EXPECT_EQ(f.BoardRowHeight, 17);
    EXPECT_EQ(f.NumbersPerRow, 15);
    EXPECT_TRUE(f.FirstLogin);
    EXPECT_TRUE(f.OnWaitingChannel);
    EXPECT_TRUE(f.CountdownOn);
    EXPECT_TRUE(f.BingoSoundPending);
    EXPECT_FALSE(f.LoggedIn);
    EXPECT_FALSE(f.RequestBusy);
    EXPECT_EQ(f.ChatAddress, "nc");
    EXPECT_EQ(f.SoundOn, "");
    EXPECT_EQ(f.AskPassword, "");
    EXPECT_EQ(f.UserName, "");
    EXPECT_EQ(f.CallSound, "welcome");
    EXPECT_EQ(f.LogoPicture(), "logo.gif");
    EXPECT_EQ(f.AdSpace2Picture(), "logo.gif");
    EXPECT_EQ(f.WinnersPicture(), "winnerbox.gif");
    EXPECT_EQ(f.PatternPicture, "bingo.gif");
    EXPECT_EQ(f.GameNumber, "000000");
    EXPECT_EQ(f.BingoIndex, 75);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(f.ChatRooms[k].Port, "0");
        EXPECT_EQ(f.ChatRooms[k].Address, "0");
    }
    EXPECT_EQ(f.ChatRooms[9].Port, "");
    EXPECT_EQ(f.ChatRooms[10].Address, "");
    for (int k = 1; k <= 10; ++k) {
        ASSERT_NE(f.CardPanels[k], nullptr);
        EXPECT_FALSE(reinterpret_cast<TControl*>(f.CardPanels[k]) == nullptr);
    }
    EXPECT_FALSE(f.Autodauber->Checked());
    EXPECT_FALSE(f.Timer1->Enabled());
    EXPECT_FALSE(f.balltimer->Enabled());
    EXPECT_FALSE(f.tbimage->Visible());
    EXPECT_FALSE(f.button4->Visible());
    EXPECT_FALSE(f.Panel18->Visible());
    EXPECT_FALSE(f.GridPanel1->Visible());
    EXPECT_FALSE(f.ballpanel->Visible());
    EXPECT_FALSE(f.Ani2Panel->Visible());
    EXPECT_TRUE(f.adspace1->Visible());
    EXPECT_EQ(f.MultiPanel->Align(), alClient);
    EXPECT_EQ(f.dpresent->BrushColor(), clBlue);
    EXPECT_EQ(f.Panel21->Hint(), "BINGO!!!");
    // Without a settings file nothing is written either.
    EXPECT_FALSE(FileExists(prog + "/" + kSettingsFile));
}

TEST_F(StartUp, WithoutLanguageFileEveryTextIsDash)
{
    Start();
    TForm1& f = *Form1;
    for (TControl* c : std::initializer_list<TControl*>{f.Label1, f.Label6, f.s1text, f.tbtext, f.tbimage,
             f.Panel9, f.Panel4, f.Panel17, f.Panel19, f.Panel20, f.Panel22, f.Panel23, f.Panel24,
             f.Panel25, f.Panel21, f.ChatQuit, f.pllls, f.calllabel, f.label4, f.Label7, f.Label3, f.Label2})
        EXPECT_EQ(c->Caption(), "-") << c->Name;
    EXPECT_EQ(f.status->Caption(), "-");   // text 1300
    // The reset at start-up gives the Bingo button its fixed caption.
    EXPECT_EQ(f.button4->Caption(), "Bingo!");
    for (TMenuItem* m : {f.Connect1, f.MarkerColor1, f.Fonts1, f.Sound1, f.CHATROOM1, f.Skins1, f.About1,
             f.ConnecttoGame1, f.Quit1, f.Autodauber, f.Large1, f.si1, f.Water1, f.About2})
        EXPECT_EQ(m->Caption(), "-") << m->Name;
    for (TControl* c : std::initializer_list<TControl*>{f.dpresent, f.adpresent, f.Panel9, f.Panel4, f.mtext,
             f.Panel17, f.ChatQuit, f.LeftCard, f.RightCard, f.anigrid1, f.anigrid2, f.Panel23})
        EXPECT_EQ(c->Hint(), "-") << c->Name;
}

TEST_F(StartUp, TextsFromTheWorkingFolderEverythingElseFromTheProgramFolder)
{
    dir.Write("work/English.txt", "10 de\r\n101 Stempel\r\n1300 Willkommen\r\n142 Gross\r\n");
    // A language file in the program folder is not the one read.
    WriteProg("English.txt", "10 xx\r\n");
    WriteProg(kSettingsFile, "UN:anna#WS:login.example#DM:TRUE#SO:FALSE#V6:TRUE#V8:#");
    WriteProg("plwin32.ini", "LoginServer=other.example\nSiteRoot=http://root.example/\n");
    Start();
    TForm1& f = *Form1;
    EXPECT_EQ(f.LanguageCode, "de");
    EXPECT_EQ(f.Label1->Caption(), "Stempel");
    EXPECT_EQ(f.status->Caption(), "Willkommen");
    EXPECT_EQ(f.Large1->Caption(), "Gross");
    EXPECT_EQ(std::filesystem::canonical(GetCurrentDir()), std::filesystem::canonical(prog));
    EXPECT_EQ(f.UserName, "anna");
    EXPECT_EQ(f.WebServer, "login.example");
    EXPECT_EQ(f.Caption(), " v466");
    EXPECT_EQ(f.AdminUrl, "http://root.example/");
    EXPECT_EQ(f.GameHost, "other.example");
    // "DM:TRUE" ticks the automatic dauber in aqua and rewrites the file once.
    EXPECT_TRUE(f.Autodauber->Checked());
    EXPECT_EQ(f.adpresent->BrushColor(), clAqua);
    String line;
    ASSERT_TRUE(ReadSettingsFile(prog + "/" + kSettingsFile, line));
    EXPECT_EQ(line, "UN:anna#WS:login.example#AL:#DM:TRUE#SO:FALSE#V0:#V1:#V2:0#V3:#V4:0#V5:#V6:TRUE#V7:#V8:#V9:#");
}

TEST_F(StartUp, LeftoverSoundPackagesAreRemovedUpToTwenty)
{
    for (const char* n : {"bset1.exe", "cset20.exe", "aset7.exe", "BSet12.EXE", "bset21.exe", "cset0.exe",
             "aset3.exe.txt"})
        WriteProg(n, "x");
    ASSERT_EQ(mkdir((prog + "/aset4.exe").c_str(), 0755), 0);   // not a file: left alone
    Start();
    EXPECT_FALSE(FileExists(prog + "/bset1.exe"));
    EXPECT_FALSE(FileExists(prog + "/cset20.exe"));
    EXPECT_FALSE(FileExists(prog + "/aset7.exe"));
    EXPECT_FALSE(FileExists(prog + "/BSet12.EXE"));   // names match whatever their case
    EXPECT_TRUE(FileExists(prog + "/bset21.exe"));
    EXPECT_TRUE(FileExists(prog + "/cset0.exe"));
    EXPECT_TRUE(FileExists(prog + "/aset3.exe.txt"));
    EXPECT_TRUE(DirectoryExists(prog + "/aset4.exe"));
}

TEST_F(StartUp, BrokenFilesNeverLeaveTheStartUpHalfDone)
{
    dir.Write("work/English.txt", "garbage line\r\n\x01\x02\x03\r\n10 en\r\n");
    WriteProg("logo.gif", "not a picture");
    WriteProg("dab4.cur", "not a cursor");
    WriteProg(kSettingsFile, "\xff\xfe#V2:#V4:zz#V1:bset9#V6:FALSE#V7:~DP1~nothex#");
    ClearScreenCursors();   // a start-up of an earlier test in this process may have filled it
    Start();
    TForm1& f = *Form1;
    EXPECT_TRUE(f.CardsReady);   // the last steps ran
    EXPECT_EQ(f.LanguageCode, "en");
    EXPECT_EQ(f.Password, "");
    EXPECT_EQ(f.BingoSetPrefix, "bset9");
    EXPECT_EQ(f.BingoSetCount, 0);
    EXPECT_FALSE(ScreenCursorLoaded(5));
}

TEST_F(StartUp, UnreadableLanguageFileIsReportedOnceAndTextsStayDash)
{
    // A folder holds the language file's name: there, but no file to read, whoever runs this.
    std::filesystem::create_directories(work + "/English.txt");
    WriteShippedPictures();
    App().ClearMessages();
    Start();
    TForm1& f = *Form1;
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_TRUE(App().Messages()[0].IsError);
    EXPECT_NE(App().Messages()[0].Text.find("English.txt"), String::npos) << App().Messages()[0].Text;
    EXPECT_TRUE(f.CardsReady);   // the start-up went on
    EXPECT_EQ(f.LanguageCode, "en");
    EXPECT_EQ(f.Label1->Caption(), "-");
    EXPECT_EQ(f.status->Caption(), "-");
    App().ClearMessages();
}

TEST_F(StartUp, KeyThatCannotBeUsedNeverStopsTheStartUp)
{
    // "DM:TRUE" saves during the start-up; the remembered password cannot be protected where a
    // folder stands in the key file's place, so it is left out, the rest is saved and the status
    // line says so.
    std::filesystem::create_directories(dir.File("user.key").c_str());
    WriteShippedPictures();
    WriteProg(kSettingsFile, "UN:anna#DM:TRUE#V6:FALSE#V7:plainpw#V8:#");
    App().ClearMessages();
    Start();
    TForm1& f = *Form1;
    for (const auto& m : App().Messages())
        ADD_FAILURE() << m.Text;
    EXPECT_TRUE(f.CardsReady);
    EXPECT_EQ(f.Password, "plainpw");   // this run still logs in with it
    EXPECT_NE(f.status->Caption().find("Password not remembered"), String::npos) << f.status->Caption();
    String line;
    ASSERT_TRUE(ReadSettingsFile(prog + "/" + kSettingsFile, line));
    // Without "WS:" the built-in login server stays, and is saved.
    EXPECT_FALSE(f.WebServer.empty());
    EXPECT_EQ(line, "UN:anna#WS:" + f.WebServer + "#AL:#DM:TRUE#SO:#V0:#V1:#V2:0#V3:#V4:0#V5:#V6:TRUE#V7:#V8:#V9:#");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("user.key").c_str()));
}
