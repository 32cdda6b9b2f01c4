// The caller, shout and announcer dialogs against real HTTP on loopback: the list pages, the
// package download with its signature check, the old wave files deleted before a package is
// opened, and what every failure leaves on screen.
#include "../game/clientfixture.h"
#include "httpresponder.h"
#include "trickle.h"
#include "waitfor.h"

#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"
#include "dialogs/soundsetlist.h"
#include "game/sitesettings.h"
#include "os/shell.h"
#include "lineserver.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// The test programs of the build folder: signed under the test trust store, or not.
String Sample(const char* name) { return ReadFileBytes(String(PL_TESTSIGN_DIR) + "/" + name); }

HttpReply Ok(const String& body, int delayMs = 0)
{
    HttpReply r;
    r.Body = body;
    r.DelayMs = delayMs;
    return r;
}

HttpReply Status(int status, const String& body = "<html>no</html>")
{
    HttpReply r;
    r.Status = status;
    r.Body = body;
    return r;
}


const char* kCallerList = "/DIVOZerev/clist.asp";
const char* kShoutList = "/DIVOZerev/blist.asp";
const char* kHostList = "/DIVOZerev/alist.asp";

class SoundSets : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Start();
        Form1->WebServer = web.HostPort();
        Site().GameSiteServer = site.HostPort();
        Site().TrustStore = String(PL_TESTSIGN_DIR) + "/trust.pem";
        shell::SetRecorder([this](const shell::Request& r) {
            opened.push_back(r);
            return true;
        });
        fs::create_directories(fs::path(dir.File("sounds")));
        web.Route(kCallerList, Ok("count:2%cset1:Kelly%cset2:Bob%"));
        web.Route(kShoutList, Ok("count:3%bset1:Cheers%bset1qty:4%bset2:Party%bset2qty:12%bset3:Hoot%bset3qty:2%"));
        web.Route(kHostList, Ok("count:2%aset1:Anna%aset2:Ben%"));
    }
    void TearDown() override
    {
        shell::SetRecorder(nullptr);
        App().SetAnswerer(DefaultAnswerer);
        Site() = SiteSettings();
        ClientFixture::TearDown();
    }
    static int DefaultAnswerer(const MessageRecord& m) { return m.Buttons == mbYesNo ? int(mrYes) : int(mrOk); }
    // Answers the confirmations by their text (Yes unless told No); OK for everything else.
    void Answer(std::map<String, int> answers)
    {
        App().SetAnswerer([answers](const MessageRecord& m) {
            if (m.Buttons != mbYesNo)
                return int(mrOk);
            auto it = answers.find(m.Text);
            return it == answers.end() ? int(mrYes) : it->second;
        });
    }
    // A real double click on a row of the list.
    static void DoubleClick(TListBox* list, int row)
    {
        QListWidget* w = list->List();
        list->SetItemIndex(row);
        w->doItemsLayout();   // the view lays its rows out lazily
        const QPoint at = w->visualItemRect(w->item(row)).center();
        // A person's double click: a click, then the second press that the view reads as a
        // double click.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Names as the client writes them ("sounds\\x.wav"), on this file system.
    static String Slashed(String name)
    {
        for (char& c : name)
            if (c == '\\')
                c = '/';
        return name;
    }
    void Touch(const String& name) const { dir.Write(Slashed(name), "RIFF"); }
    bool Exists(const String& name) const { return fs::exists(fs::path(dir.File(Slashed(name)))); }
    bool Shown(const String& text) const
    {
        for (const String& b : Boxes())
            if (b == text)
                return true;
        return false;
    }
    bool ErrorShown() const
    {
        for (const auto& m : App().Messages())
            if (m.IsError)
                return true;
        return false;
    }
    size_t PackageRequests() const { return site.Requests().size(); }
    String Settings() const { return dir.Read("defaults.cfg"); }

    HttpResponder web;    // the login server: the list pages
    HttpResponder site;   // the game site's web server: the packages
    std::vector<shell::Request> opened;
};

// The three dialogs side by side, as the table of their differences has them.
struct DialogCase {
    const char* name;
    std::function<TSoundSetForm*()> form;
    const char* page;
    std::vector<String> items;   // for the lists of the fixture
};

std::vector<DialogCase> Dialogs()
{
    return {
        {"getcset", [] { return static_cast<TSoundSetForm*>(getcset); }, kCallerList, {"Default Caller", "Kelly", "Bob"}},
        {"getbings", [] { return static_cast<TSoundSetForm*>(getbings); }, kShoutList, {"Default Bingo", "Cheers", "Party", "Hoot"}},
        {"getaset", [] { return static_cast<TSoundSetForm*>(getaset); }, kHostList, {"Anna", "Ben"}},
    };
}

TEST_F(SoundSets, EachDialogListsTheSetsOfItsPage)
{
    for (const DialogCase& c : Dialogs()) {
        TSoundSetForm* d = c.form();
        d->CloseButton->Hide();   // as a download left them
        d->ListBox1->SetEnabled(false);
        d->Show();
        EXPECT_EQ(web.Requests().back().Path, c.page) << c.name;
        EXPECT_EQ(web.Requests().back().Method, "GET") << c.name;
        EXPECT_EQ(d->ListBox1->Items.Items(), c.items) << c.name;
        EXPECT_EQ(d->FetchStage, 1) << c.name;
        EXPECT_TRUE(d->CloseButton->Visible()) << c.name;
        EXPECT_TRUE(d->ListBox1->Enabled()) << c.name;
        EXPECT_EQ(d->ProgressBar1->Position(), 100) << c.name;
        d->Hide();
    }
    EXPECT_TRUE(App().Messages().empty());
    EXPECT_EQ(getbings->ListText, "count:3%bset1:Cheers%bset1qty:4%bset2:Party%bset2qty:12%bset3:Hoot%bset3qty:2%");
}

TEST_F(SoundSets, AMissingOrBadCountIsReportedAndLeavesAWayOut)
{
    for (const char* reply : {"cset1:Kelly%bset1:Cheers%aset1:Anna%", "count:lots%cset1:Kelly%"}) {
        web.Route(kCallerList, Ok(reply));
        web.Route(kShoutList, Ok(reply));
        web.Route(kHostList, Ok(reply));
        for (const DialogCase& c : Dialogs()) {
            App().ClearMessages();
            TSoundSetForm* d = c.form();
            d->CloseButton->Hide();
            d->ListBox1->SetEnabled(false);
            d->Show();
            EXPECT_TRUE(ErrorShown()) << c.name << " " << reply;
            // Only the first item (none for the announcer) stands in the list.
            const std::vector<String> first = c.items[0] == "Anna" ? std::vector<String>{} : std::vector<String>{c.items[0]};
            EXPECT_EQ(d->ListBox1->Items.Items(), first) << c.name << " " << reply;
            EXPECT_TRUE(d->Visible()) << c.name;
            EXPECT_TRUE(d->CloseButton->Visible()) << c.name << " " << reply;
            EXPECT_TRUE(d->ListBox1->Enabled()) << c.name << " " << reply;
            d->Hide();
        }
    }
}

TEST_F(SoundSets, AHugeCountLooksUpAtMost999Names)
{
    web.Route(kCallerList, Ok("count:2000000000%cset1:Kelly%"));
    getcset->Show();
    ASSERT_EQ(getcset->ListBox1->Items.Count(), 1000);
    EXPECT_EQ(getcset->ListBox1->Items[1], "Kelly");
    EXPECT_EQ(getcset->ListBox1->Items[999], "");
    EXPECT_TRUE(App().Messages().empty());
}

// A list reply is a page: "count:999%" and a megabyte of one letter is refused as a failed
// connection in every dialog, which goes with its sounds back; a page of 999 sets, padded to
// the bound, is read whole.
TEST_F(SoundSets, AListPastItsBoundIsRefusedAndAFullPageIsRead)
{
    const String letters = "count:999%" + String(1024 * 1024, 'c');
    for (const char* page : {kCallerList, kShoutList, kHostList})
        web.Route(page, Ok(letters));
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        App().ClearMessages();
        Form1->SoundsMuted = true;
        TSoundSetForm* d = c.form();
        d->Show();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes()[0], "Error: Connection Failed");
        EXPECT_FALSE(d->Visible());
        EXPECT_FALSE(Form1->SoundsMuted);
        EXPECT_LE(d->ListBox1->Items.Count(), 1);
    }
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        const String prefix = String(c.name) == "getcset" ? "cset" : String(c.name) == "getbings" ? "bset" : "aset";
        String text = "count:999%";
        for (int i = 1; i <= 999; ++i)
            text += prefix + IntToStr(i) + ":Set " + IntToStr(i) + "%";
        text.append(size_t(kMaxSoundSetListBytes) - text.size(), ' ');
        web.Route(c.page, Ok(text));
        App().ClearMessages();
        TSoundSetForm* d = c.form();
        d->Show();
        EXPECT_TRUE(Boxes().empty());
        const std::vector<String>& items = d->ListBox1->Items.Items();
        ASSERT_EQ(items.size(), prefix == "aset" ? 999u : 1000u);
        EXPECT_EQ(items.back(), "Set 999");
        d->Hide();
    }
}

TEST_F(SoundSets, ASignedCallerPackageReplacesTheOldVoiceAndIsOpenedOnce)
{
    site.Route("/sounds/cset2.exe", Ok(Sample("signed.exe")));
    for (const String& f : CallerSetFiles("cs2"))
        Touch(f);
    Touch("sounds\\cs1B1.wav");   // another set's voice
    Touch("sounds\\B1.wav");      // the default caller's
    Touch("cset2.exe");           // a package left from before
    Form1->GetNewSounds1Click(nullptr);
    ASSERT_TRUE(getcset->Visible());
    ASSERT_TRUE(Form1->SoundsMuted);
    ASSERT_EQ(getcset->ListBox1->Items.Count(), 3);
    Answer({{"This Caller is Already Installed. Do you want to keep your current Version", mrNo}});
    DoubleClick(getcset->ListBox1, 2);

    EXPECT_EQ(Boxes(), (std::vector<String>{"This Caller is Already Installed. Do you want to keep your current Version",
                           "Press YES to begin downloading new Sounds"}));
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0].Path, "/sounds/cset2.exe");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Program, shell::Opener());
    ASSERT_EQ(opened[0].Args.size(), 1u);
    EXPECT_EQ(fs::path(opened[0].Args[0]), fs::path(dir.File("cset2.exe")));
    EXPECT_EQ(ReadFileBytes(dir.File("cset2.exe")), Sample("signed.exe"));
    for (const String& f : CallerSetFiles("cs2"))
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists("sounds\\cs1B1.wav"));
    EXPECT_TRUE(Exists("sounds\\B1.wav"));
    EXPECT_EQ(Form1->CallerSetPrefix, "cs2");
    EXPECT_NE(Settings().find("V3:cs2#"), String::npos) << Settings();
    EXPECT_FALSE(Form1->SoundsMuted);
    EXPECT_FALSE(getcset->Visible());
    EXPECT_TRUE(getcset->CloseButton->Visible());
    EXPECT_TRUE(getcset->ListBox1->Enabled());
    EXPECT_EQ(getcset->Label1->Caption(), "Downloading. Please Wait...");
}

// A package that passed its check but that the desktop cannot open: the player is told, and
// the window closes as after an opened one.
TEST_F(SoundSets, APackageTheDesktopCannotOpenIsReported)
{
    site.Route("/sounds/cset2.exe", Ok(Sample("signed.exe")));
    shell::SetRecorder([this](const shell::Request& r) {
        opened.push_back(r);
        return false;
    });
    Form1->GetNewSounds1Click(nullptr);
    ASSERT_TRUE(getcset->Visible());
    DoubleClick(getcset->ListBox1, 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(Shown("The sound set was checked, but it could not be opened: cset2.exe")) << testing::PrintToString(Boxes());
    EXPECT_FALSE(getcset->Visible());
    EXPECT_TRUE(getcset->CloseButton->Visible());
    EXPECT_FALSE(Form1->SoundsMuted);
}

TEST_F(SoundSets, APackageThatFailsTheCheckIsDeletedAndNothingIsOpened)
{
    for (const char* sample : {"unsigned.exe", "tampered.exe", "untrusted.exe"}) {
        App().ClearMessages();
        opened.clear();
        site.Route("/sounds/cset1.exe", Ok(Sample(sample)));
        for (const String& f : CallerSetFiles("cs1"))
            Touch(f);
        getcset->Show();
        Answer({{"This Caller is Already Installed. Do you want to keep your current Version", mrNo}});
        DoubleClick(getcset->ListBox1, 1);
        // The reason reaches the player under the failure.
        EXPECT_TRUE(Shown("File Download Failed\nNot opened: no trusted signature.")) << sample;
        EXPECT_FALSE(Exists("cset1.exe")) << sample;
        EXPECT_TRUE(opened.empty()) << sample;
        for (const String& f : CallerSetFiles("cs1"))
            ASSERT_TRUE(Exists(f)) << sample << " " << f;
        EXPECT_FALSE(getcset->Visible()) << sample;
        EXPECT_TRUE(getcset->CloseButton->Visible()) << sample;
        EXPECT_TRUE(getcset->ListBox1->Enabled()) << sample;
    }
}

TEST_F(SoundSets, WithoutATrustStoreNoPackageIsOpened)
{
    Site().TrustStore = String();
    site.Route("/sounds/aset1.exe", Ok(Sample("signed.exe")));
    Touch("sounds\\welcome.wav");
    getaset->Show();
    DoubleClick(getaset->ListBox1, 0);
    EXPECT_TRUE(Shown("File Download Failed\nNot opened: no trust store is set up."));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Exists("aset1.exe"));
    EXPECT_TRUE(Exists("sounds\\welcome.wav"));
}

TEST_F(SoundSets, ShoutSetDeletionsStopAtTheFirstGap)
{
    site.Route("/sounds/bset2.exe", Ok(Sample("signed.exe")));
    for (int m : {1, 2, 3, 4, 5, 7})
        Touch("sounds\\bset2" + IntToStr(m) + ".wav");
    Touch("sounds\\bset11.wav");
    Form1->GetFunBingos1Click(nullptr);
    Answer({{"Bingo Set Already Installed. Do you want to keep your current Version", mrNo}});
    DoubleClick(getbings->ListBox1, 2);
    EXPECT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(opened.size(), 1u);
    for (int m : {1, 2, 3, 4, 5})
        EXPECT_FALSE(Exists("sounds\\bset2" + IntToStr(m) + ".wav")) << m;
    EXPECT_TRUE(Exists("sounds\\bset27.wav"));
    EXPECT_TRUE(Exists("sounds\\bset11.wav"));
    EXPECT_EQ(Form1->BingoSetPrefix, "bset2");
    EXPECT_EQ(Form1->BingoSetCount, 12);
    EXPECT_EQ(Form1->BingoSetIndex, 1);
    EXPECT_FALSE(Form1->SoundsMuted);
    EXPECT_FALSE(getbings->Visible());
}

TEST_F(SoundSets, TheDefaultShoutsAndTheDefaultCaller)
{
    Form1->SetBingoSet("bset3", "2");
    Form1->SetCallerSet("cs1");
    getbings->Show();
    DoubleClick(getbings->ListBox1, 0);
    getcset->Show();
    DoubleClick(getcset->ListBox1, 0);
    EXPECT_EQ(Form1->BingoSetPrefix, "");
    EXPECT_EQ(Form1->BingoSetIndex, 0);
    EXPECT_EQ(Form1->BingoSetCount, 1);
    EXPECT_EQ(Form1->CallerSetPrefix, "");
    EXPECT_EQ(PackageRequests(), 0u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SoundSets, TheAnnouncersFixedFilesGoAndItsFirstItemIsSetOne)
{
    site.Route("/sounds/aset1.exe", Ok(Sample("signed.exe")));
    for (const String& f : AnnouncerSetFiles())
        Touch(f);
    Touch("sounds\\click.wav");
    Form1->Get1Click(nullptr);
    DoubleClick(getaset->ListBox1, 0);
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0].Path, "/sounds/aset1.exe");
    EXPECT_EQ(opened.size(), 1u);
    for (const String& f : AnnouncerSetFiles())
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists("sounds\\click.wav"));
    EXPECT_FALSE(getaset->Visible());
    EXPECT_FALSE(Form1->SoundsMuted);   // its package step hid it
    EXPECT_EQ(Form1->CallerSetPrefix, "");   // the announcer is not stored
}

TEST_F(SoundSets, KeepingOrDecliningStillStoresTheChoiceAndFetchesNothing)
{
    Touch("sounds\\cs1O75.wav");
    getcset->Show();
    Answer({});   // Yes: keep the installed version
    DoubleClick(getcset->ListBox1, 1);
    EXPECT_EQ(Form1->CallerSetPrefix, "cs1");
    getcset->Show();
    Answer({{"Press YES to begin downloading new Sounds", mrNo}});
    DoubleClick(getcset->ListBox1, 2);
    EXPECT_EQ(Form1->CallerSetPrefix, "cs2");
    EXPECT_EQ(PackageRequests(), 0u);
    EXPECT_TRUE(Exists("sounds\\cs1O75.wav"));
    EXPECT_FALSE(getcset->Visible());
}

TEST_F(SoundSets, ADoubleClickWithNothingSelectedAsksForASelection)
{
    for (const DialogCase& c : Dialogs()) {
        App().ClearMessages();
        const int beeps = App().BeepCount();
        TSoundSetForm* d = c.form();
        d->Show();
        d->ListBox1->SetItemIndex(-1);
        d->ListBox1DblClick(d->ListBox1);
        EXPECT_EQ(Boxes(), std::vector<String>{"You must select an item in the list before setting"}) << c.name;
        EXPECT_EQ(App().BeepCount(), beeps + 1) << c.name;
        EXPECT_TRUE(d->Visible()) << c.name;
        d->Hide();
    }
}

// All three dialogs (the shout dialog too) beep, say what failed, unmute and go.
TEST_F(SoundSets, ListTransferFailuresHideEveryDialogWithTheSoundsBack)
{
    struct Failure {
        const char* what;
        std::function<void()> arrange;
        const char* message;
        bool componentError;
    };
    const Failure failures[] = {
        {"refused", [this] { Form1->WebServer = "127.0.0.1:" + IntToStr(RefusingPort()); }, "Error: Connection Failed", true},
        {"unknown host", [this] { Form1->WebServer = "no-such-host.invalid"; }, "Error: Invalid Host", true},
        {"404", [this] { web.Route(kCallerList, Status(404)); web.Route(kShoutList, Status(404)); web.Route(kHostList, Status(404)); },
            "Connection Failure", false},
    };
    for (const Failure& f : failures) {
        f.arrange();
        for (const DialogCase& c : Dialogs()) {
            App().ClearMessages();
            const int beeps = App().BeepCount();
            Form1->SoundsMuted = true;
            TSoundSetForm* d = c.form();
            d->Show();
            ASSERT_FALSE(Boxes().empty()) << f.what << " " << c.name;
            EXPECT_EQ(Boxes()[0], f.message) << f.what << " " << c.name;
            EXPECT_EQ(ErrorShown(), f.componentError) << f.what << " " << c.name;
            EXPECT_GE(App().BeepCount(), beeps + 1) << f.what << " " << c.name;
            EXPECT_FALSE(Form1->SoundsMuted) << f.what << " " << c.name;
            EXPECT_FALSE(d->Visible()) << f.what << " " << c.name;
        }
        Form1->WebServer = web.HostPort();
    }
}

TEST_F(SoundSets, AFailedPackageReplyBringsTheCloseButtonBack)
{
    struct Case {
        const char* what;
        HttpReply reply;
        const char* message;   // nullptr: none
    };
    HttpReply redirect = Status(302, "");   // a redirect without a place to go
    const Case cases[] = {
        {"404", Status(404), "Connection Failure"},
        {"redirect", redirect, nullptr},
        {"empty reply", Ok(""), "File Download Failed\nNot opened: no trusted signature."},
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        site.Route("/sounds/aset2.exe", c.reply);
        getaset->Show();
        DoubleClick(getaset->ListBox1, 1);
        EXPECT_TRUE(getaset->CloseButton->Visible()) << c.what;
        EXPECT_TRUE(getaset->ListBox1->Enabled()) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << c.what;
        } else {
            EXPECT_EQ(Boxes(), std::vector<String>{"Press YES to begin downloading new Sounds"}) << c.what;
        }
        getaset->Hide();
    }
}

// A package that cannot be fetched: the shout dialog as the caller's. After a failure reply the
// choice is still stored; after a refused connection the component's error stops the choice.
TEST_F(SoundSets, PackageTransferFailuresInTheCallerAndShoutDialogs)
{
    struct Case {
        const char* what;
        TSoundSetForm* form;
        int row;
        bool refused;               // the game site's server refuses, else answers 404
        const char* message;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"caller 404", getcset, 2, false, "Connection Failure", [] { return Form1->CallerSetPrefix == "cs2"; }},
        {"caller refused", getcset, 2, true, "Error: Connection Failed", [] { return Form1->CallerSetPrefix == "cs2"; }},
        {"shouts 404", getbings, 2, false, "Connection Failure", [] { return Form1->BingoSetPrefix == "bset2"; }},
        {"shouts refused", getbings, 2, true, "Error: Connection Failed", [] { return Form1->BingoSetPrefix == "bset2"; }},
    };
    const String server = site.HostPort();
    for (const Case& c : cases) {
        Form1->SetCallerSet("");
        Form1->SetBingoSet("", "0");
        App().ClearMessages();
        Site().GameSiteServer = c.refused ? "127.0.0.1:" + IntToStr(RefusingPort()) : server;
        const int beeps = App().BeepCount();
        c.form->Show();
        Form1->SoundsMuted = true;
        DoubleClick(c.form->ListBox1, c.row);
        EXPECT_TRUE(Shown(c.message)) << c.what;
        EXPECT_EQ(ErrorShown(), c.refused) << c.what;
        EXPECT_GE(App().BeepCount(), beeps + 1) << c.what;
        EXPECT_FALSE(Form1->SoundsMuted) << c.what;
        EXPECT_FALSE(c.form->Visible()) << c.what;
        EXPECT_TRUE(c.form->CloseButton->Visible()) << c.what;
        EXPECT_TRUE(c.form->ListBox1->Enabled()) << c.what;
        EXPECT_EQ(c.stored(), !c.refused) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
    }
}

// A package announced longer than what came is cut: its signature does not hold.
TEST_F(SoundSets, ACutPackageIsNotOpened)
{
    HttpReply cut;
    const String signedExe = Sample("signed.exe");
    cut.Body = signedExe.substr(0, signedExe.size() / 2);
    cut.SendLength = false;
    cut.Headers = {{"Content-Length", IntToStr(static_cast<int64_t>(signedExe.size()))}};
    site.Route("/sounds/bset1.exe", cut);
    getbings->Show();
    DoubleClick(getbings->ListBox1, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Exists("bset1.exe"));
}

TEST_F(SoundSets, HidingAnyDialogUnmutesTheSounds)
{
    struct Case {
        const char* what;
        std::function<void()> show;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"announcer close box", [] { Form1->Get1Click(nullptr); }, [] { getaset->Widget()->close(); }},
        {"caller hidden", [] { Form1->GetNewSounds1Click(nullptr); }, [] { getcset->Hide(); }},
        {"shouts hidden", [] { Form1->GetFunBingos1Click(nullptr); }, [] { getbings->Hide(); }},
    };
    for (const Case& c : cases) {
        c.show();
        ASSERT_TRUE(Form1->SoundsMuted) << c.what;
        c.end();
        EXPECT_FALSE(Form1->SoundsMuted) << c.what;
    }
}

// The player double-clicks a set while the list is still on its way: nothing is downloaded, the
// choice is stored, and the list reply is still read as a list.
TEST_F(SoundSets, ADoubleClickWhileTheListLoadsDoesNotTakeTheListForAPackage)
{
    getcset->Show();   // a first list to click on
    getcset->Hide();
    web.Route(kCallerList, Ok("count:2%cset1:Kelly%cset2:Bob%", 400));
    Touch("cset2.exe");
    QTimer::singleShot(100, [] { DoubleClick(getcset->ListBox1, 2); });
    getcset->Show();
    EXPECT_EQ(getcset->FetchStage, 1);
    EXPECT_EQ(PackageRequests(), 0u);
    for (const String& box : Boxes())
        EXPECT_NE(box.rfind("File Download Failed", 0), 0u) << box;
    EXPECT_EQ(getcset->ListBox1->Items.Count(), 3);
    EXPECT_EQ(Form1->CallerSetPrefix, "cs2");
    EXPECT_TRUE(Exists("cset2.exe"));   // nothing came in its place
}

// The selection may move while the package comes; the set that was chosen is the one replaced.
TEST_F(SoundSets, TheDeletionsFollowTheSetThatWasChosen)
{
    site.Route("/sounds/cset2.exe", Ok(Sample("signed.exe"), 300));
    for (const String& f : CallerSetFiles("cs1"))
        Touch(f);
    for (const String& f : CallerSetFiles("cs2"))
        Touch(f);
    getcset->Show();
    Answer({{"This Caller is Already Installed. Do you want to keep your current Version", mrNo}});
    QTimer::singleShot(100, [] { getcset->ListBox1->SetItemIndex(1); });
    DoubleClick(getcset->ListBox1, 2);
    ASSERT_EQ(opened.size(), 1u);
    for (const String& f : CallerSetFiles("cs2"))
        EXPECT_FALSE(Exists(f)) << f;
    for (const String& f : CallerSetFiles("cs1"))
        EXPECT_TRUE(Exists(f)) << f;
}

TEST_F(SoundSets, TheProgressBarFollowsTheDownload)
{
    HttpReply big = Ok(Sample("signed.exe"));
    site.Route("/sounds/aset2.exe", big);
    getaset->Show();
    getaset->ProgressBar1->SetPosition(0);
    DoubleClick(getaset->ListBox1, 1);
    EXPECT_EQ(getaset->ProgressBar1->Position(), 100);
}

// A package is received under a name of its own and takes the earlier one's place only once it
// has passed its check: a captive portal's page, a cut transfer, a failure reply or a program
// without a trusted signature leaves the good package from before as it was.
TEST_F(SoundSets, AnEarlierPackageStaysUntilANewOneHasPassedItsCheck)
{
    const String good = Sample("signed.exe");
    HttpReply cut;
    cut.Body = good.substr(0, good.size() / 2);
    cut.SendLength = false;
    cut.Headers = {{"Content-Length", IntToStr(static_cast<int64_t>(good.size()))}};
    HttpReply portal = Ok("<html><body>Please log in</body></html>\r\n");
    portal.Headers = {{"Content-Type", "text/html"}};
    struct Case {
        const char* what;
        HttpReply reply;
        const char* message;
    };
    const Case cases[] = {
        {"a captive portal's page", portal, "File Download Failed\nNot opened: no trusted signature."},
        {"a program without a trusted signature", Ok(Sample("untrusted.exe")),
            "File Download Failed\nNot opened: no trusted signature."},
        {"a 404", Status(404), "Connection Failure"},
        {"a cut transfer", cut, "Error: Connection Failed"},
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        opened.clear();
        dir.Write("aset2.exe", good);
        Touch("sounds\\welcome.wav");
        site.Route("/sounds/aset2.exe", c.reply);
        getaset->Show();
        DoubleClick(getaset->ListBox1, 1);
        EXPECT_TRUE(Shown(c.message)) << c.what;
        EXPECT_EQ(ReadFileBytes(dir.File("aset2.exe")), good) << c.what;
        EXPECT_FALSE(Exists(String("aset2.exe") + kPackageTempSuffix)) << c.what;
        EXPECT_TRUE(Exists("sounds\\welcome.wav")) << c.what;   // the announcer's files stay too
        EXPECT_TRUE(opened.empty()) << c.what;
        getaset->Hide();
    }
    // A package that passes replaces the earlier one, and is what is opened.
    dir.Write("aset2.exe", "an earlier package");
    site.Route("/sounds/aset2.exe", Ok(good));
    getaset->Show();
    DoubleClick(getaset->ListBox1, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(ReadFileBytes(dir.File("aset2.exe")), good);
    EXPECT_FALSE(Exists(String("aset2.exe") + kPackageTempSuffix));
}

// A package that trickles (an honest length, a byte every five seconds) is given up once it comes
// slower than the floor for large files, as a failed connection; the earlier package stays.
TEST_F(SoundSets, APackageThatTricklesEndsAsAFailedConnection)
{
    const String good = Sample("signed.exe");
    dir.Write("aset2.exe", good);
    HttpReply r = Ok(String(5000, 'x'));
    r.SendBodyBytes = 1;
    r.End = HttpReply::Ending::Hold;
    site.Route("/sounds/aset2.exe", r);
    getaset->Show();
    Trickle trickle(site, clock, String(4999, 'x'), 1, 5000, [] { return getaset->NMHTTP1->ReceivedBytes(); }, 1);
    const int64_t start = clock.NowMs();
    DoubleClick(getaset->ListBox1, 1);
    trickle.Stop();
    EXPECT_GE(clock.NowMs() - start, kHttpRateWindowMs);
    EXPECT_LE(clock.NowMs() - start, kHttpRateWindowMs + 5000);
    EXPECT_TRUE(Shown("Error: Connection Failed"));
    bool told = false;
    for (const auto& m : App().Messages())
        told = told || (m.IsError && m.Text == "HTTP error: connection failed (the reply came slower than 1000 bytes a second)");
    EXPECT_TRUE(told);
    EXPECT_EQ(ReadFileBytes(dir.File("aset2.exe")), good);
    EXPECT_FALSE(Exists(String("aset2.exe") + kPackageTempSuffix));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(getaset->CloseButton->Visible());
    site.CloseHeld();
}
}

// Each dialog's own list bound against a host that sends past it: a list of one byte more is
// refused like a failed transfer, one at the bound is listed.
TEST_F(SoundSets, AListPastTheBoundIsRefusedAndOneAtItIsListed)
{
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        TSoundSetForm* d = c.form();
        d->Show();
        // The bound the dialog gave its component for the list, and the list it got.
        const int64_t bound = d->NMHTTP1->MaxBodyBytes;
        ASSERT_GT(bound, 0);
        const String list = d->NMHTTP1->Body;
        ASSERT_EQ(d->ListBox1->Items.Items(), c.items);
        d->Hide();
        for (const BoundReply& k : RepliesAtTheBound(bound)) {
            SCOPED_TRACE(k.What);
            App().ClearMessages();
            String body = list;
            body.resize(size_t(k.Size), ' ');
            HttpReply r = Ok(body);
            r.SendLength = k.SendLength;
            web.Route(c.page, r);
            d->ListBox1->Items.Clear();
            d->Show();
            if (k.Taken) {
                EXPECT_TRUE(App().Messages().empty());
                EXPECT_EQ(d->ListBox1->Items.Items(), c.items);
                EXPECT_TRUE(d->Visible());
            } else {
                ASSERT_FALSE(Boxes().empty());
                EXPECT_EQ(Boxes()[0], "Error: Connection Failed");
                EXPECT_FALSE(d->Visible());
            }
            d->Hide();
        }
    }
}
