// The test host's sound sets: its three list pages, the packages made and signed in the build
// folder (and the unsigned and altered ones), the news document, and the client's dialogs
// installing from it.
#include "../client/game/clientfixture.h"
#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"
#include "game/sitesettings.h"
#include "net/nmhttp.h"
#include "os/shell.h"
#include "testhost.h"

#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include "tempdir.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// Options that serve the packages and news file from the build folder; every port is zero, and the
// tests read the web port back through WebPort() after Start().
TestHostOptions Serving()
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.PackagesFolder = String(PL_TESTHOST_FILES) + "/packages";
    o.NewsFile = PL_TESTHOST_NEWS;
    return o;
}

// GETs a URL and hands back the body, with the HTTP status through status, so each case below
// needs one call.
String Get(const String& url, int& status)
{
    TNMHTTP http;
    http.OnSuccess = [] {};
    http.Get(url);
    status = http.StatusCode();
    return http.Body;
}
}  // namespace

TEST(TestHostSoundSets, ListPagesPackagesAndNews)
{
    TestHost host(Serving());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String web = "http://127.0.0.1:" + IntToStr(host.WebPort());
    struct Case {
        const char* path;
        int status;
        String body;   // empty: only the status is compared
    };
    // The list paths are given in mixed case and must still answer 200; a package not in the
    // folder, one reached with "..", and other.exe answer 404; served files must match the build
    // folder's bytes.
    const Case cases[] = {
        {"/DIVOZerev/clist.asp", 200, "count:4%cset1:Kelly (classic caller)%cset2:Bingo Bob%cset3:Unsigned package (test)%cset4:Altered package (test)%"},
        {"/divozerev/BLIST.asp", 200, ""},
        {"/DIVOZerev/alist.asp", 200, ""},
        {"/sounds/cset2.exe", 200, ReadFileBytes(String(PL_TESTHOST_FILES) + "/packages/cset2.exe")},
        {"/sounds/aset3.exe", 200, ReadFileBytes(String(PL_TESTHOST_FILES) + "/packages/aset3.exe")},
        {"/sounds/cset9.exe", 404, ""},
        {"/sounds/../packages/cset1.exe", 404, ""},
        {"/sounds/other.exe", 404, ""},
        {"/news/default.rtf", 200, ReadFileBytes(PL_TESTHOST_NEWS)},
    };
    for (const Case& c : cases) {
        int status = 0;
        const String body = Get(web + c.path, status);
        EXPECT_EQ(status, c.status) << c.path;
        if (!c.body.empty()) {
            EXPECT_EQ(body, c.body) << c.path;
        }
    }
    int status = 0;
    // The bingo list is searched for one entry instead of being compared whole.
    EXPECT_NE(Get(web + "/DIVOZerev/blist.asp", status).find("bset2qty:5%"), String::npos);
}

// Packages from the test host: the signed ones are opened, the unsigned and altered ones never.
class InstallFromTestHost : public ClientFixture {};

TEST_F(InstallFromTestHost, OnlySignedPackagesAreOpened)
{
    TestHost host(Serving());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    // Starts the fixture's client, then points its web server and the site's game server at the
    // host.
    Start();
    Form1->WebServer = "127.0.0.1:" + IntToStr(host.WebPort());
    Site().GameSiteServer = Form1->WebServer;
    Site().TrustStore = String(PL_TESTSIGN_DIR) + "/trust.pem";
    std::vector<String> opened;
    // The recorder replaces the desktop's opener: it keeps each request's first argument, the file
    // to open, and returns true so the open counts as done.
    shell::SetRecorder([&](const shell::Request& r) {
        opened.push_back(r.Args.at(0));
        return true;
    });
    struct Case {
        TSoundSetForm* form;
        int row;
        const char* package;
        bool opens;
    };
    const Case cases[] = {
        {getcset, 1, "cset1.exe", true}, {getcset, 3, "cset3.exe", false}, {getcset, 4, "cset4.exe", false},
        {getbings, 2, "bset2.exe", true}, {getbings, 3, "bset3.exe", false},
        {getaset, 0, "aset1.exe", true}, {getaset, 2, "aset3.exe", false},
    };
    for (const Case& c : cases) {
        // Both records are cleared per case, so each check sees only what its own double-click
        // caused.
        opened.clear();
        App().ClearMessages();
        c.form->Show();
        // The row must exist before it is selected; a short list fails with the package named.
        ASSERT_GT(c.form->ListBox1->Items.Count(), c.row) << c.package;
        c.form->ListBox1->SetItemIndex(c.row);
        c.form->ListBox1DblClick(c.form->ListBox1);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u) << c.package;
            EXPECT_EQ(fs::path(opened[0]).filename(), c.package);
            EXPECT_TRUE(fs::exists(fs::path(dir.File(c.package)))) << c.package;
        } else {
            EXPECT_TRUE(opened.empty()) << c.package;
            // A refused package is neither opened nor left in the fixture's folder, and the user
            // sees why.
            EXPECT_FALSE(fs::exists(fs::path(dir.File(c.package)))) << c.package;
            EXPECT_EQ(Boxes().back(), "File Download Failed\nNot opened: no trusted signature.")
                << c.package;
        }
        c.form->Hide();
    }
    // Puts back the real opener and default site settings so later tests do not inherit the host's
    // address or trust store.
    shell::SetRecorder(nullptr);
    Site() = SiteSettings();
}
