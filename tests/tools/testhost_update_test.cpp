// The test host's update path: its web login answers "UPGRADE" with the question and the
// address of the update file, which it serves (slowly when asked); the updater fetches that
// file and opens it once it has passed the authenticity check.
#include "core/application.h"
#include "game/loginreply.h"
#include "net/nmhttp.h"
#include "os/shell.h"
#include "tempdir.h"
#include "testhost.h"
#include "updater.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
const String kSignDir = PL_TESTSIGN_DIR;

// Host options that answer the web login with the upgrade message and serve the signed sample as
// the update file; rate goes to the host's UpdateRate, which the second test sets to pace the
// file.
TestHostOptions Upgrading(int rate)
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.UpgradeMessage = "A new version is ready. Update now?";
    o.UpdateFile = kSignDir + "/signed.exe";
    o.UpdateRate = rate;
    return o;
}

// Posts a login to the host's web page and returns the raw reply, whose fields InstructionValue
// and ReplyValue pick apart.
String LoginReplyOf(const TestHost& host)
{
    TNMHTTP http;
    http.Post("http://127.0.0.1:" + IntToStr(host.WebPort()) + "/divozerev/kvplay466.asp", "username=a&version=466");
    return http.Body;
}
}

TEST(TestHostUpdate, LoginAnswersUpgradeOnlyWhenAsked)
{
    TestHostOptions plain = Upgrading(0);
    // With an empty message the host answers NONE, so the upgrade reply depends on the message
    // being set.
    plain.UpgradeMessage.clear();
    TestHost quiet(plain);
    quiet.Log = nullptr;
    ASSERT_TRUE(quiet.Start());
    EXPECT_EQ(InstructionValue(LoginReplyOf(quiet)), "NONE");

    TestHost host(Upgrading(0));
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String reply = LoginReplyOf(host);
    EXPECT_EQ(InstructionValue(reply), "UPGRADE");
    EXPECT_EQ(ReplyValue("instmsg:", reply), "A new version is ready. Update now?");
    // The address comes split over the download: and downfile: fields, and only joined do they
    // give the update file's URL.
    EXPECT_EQ(ReplyValue("download:", reply) + ReplyValue("downfile:", reply),
        "http://127.0.0.1:" + IntToStr(host.WebPort()) + "/updates/plwin32.exe");
}

TEST(TestHostUpdate, TheUpdaterFetchesTheSignedFileAndOpensIt)
{
    for (int rate : {0, 10000}) {
        SCOPED_TRACE(rate);
        ScopedTempDir dir;
        // The updater reads its trust store from plwin32.ini in the temporary folder.
        dir.Write("plwin32.ini", "TrustStore=" + kSignDir + "/trust.pem\n");
        TestHost host(Upgrading(rate));
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const String reply = LoginReplyOf(host);
        std::vector<shell::Request> opened;
        shell::SetRecorder([&](const shell::Request& r) {
            opened.push_back(r);
            return true;
        });
        App().ClearMessages();
        App().ClearTerminated();
        // Arguments in order: program name, update URL, body file to write and file to open.
        updater::TForm1 form({"plupdate", ReplyValue("download:", reply) + ReplyValue("downfile:", reply),
            "kavotmp.exe", "kavotmp.exe"});
        int progress = 0;
        // The window's own handler is kept and still called, so counting packets does not stop the
        // progress display.
        const auto show = form.AdSocket->OnPacketRecvd;
        form.AdSocket->OnPacketRecvd = [&] {
            show();
            ++progress;
        };
        form.Button1->Click();
        shell::SetRecorder(nullptr);
        EXPECT_TRUE(App().Messages().empty());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].Args, std::vector<String>{dir.File("kavotmp.exe")});
        EXPECT_TRUE(ReadFileBytes(dir.File("kavotmp.exe")) == ReadFileBytes(kSignDir + "/signed.exe"));
        EXPECT_TRUE(form.Ended());
        if (rate > 0) {
            EXPECT_GT(progress, 2);   // the paced file comes in several parts
        }
        // The finished updater leaves the application marked terminated, which is cleared before
        // the next rate.
        App().ClearTerminated();
    }
}
