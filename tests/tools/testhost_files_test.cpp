// The test host's files over HTTP from the folder it is given (the shipped data/host): the
// pictures and sounds under "/images/" and "/sounds/", the news file, the names its login reply
// and game start hand out, and the client's fetcher getting them from it.
#include "../client/game/clientfixture.h"
#include "dialogs/gifdown.h"
#include "game/hostprotocol.h"
#include "game/loginreply.h"
#include "net/nmhttp.h"
#include "testhost.h"
#include "waitfor.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
namespace fs = std::filesystem;

fs::path DataFolder() { return fs::path(PL_DATA_DIR); }

String ReadData(const String& name)
{
    std::ifstream in((DataFolder() / name).string(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TestHostOptions Serving()
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;   // no game runs by itself
    o.FilesFolder = (DataFolder() / "host").string();
    return o;
}

String Web(const TestHost& host) { return "127.0.0.1:" + IntToStr(host.WebPort()); }
}  // namespace

TEST(TestHostFiles, ServesImagesSoundsAndNewsFromItsFolder)
{
    TestHost host(Serving());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    struct Case {
        const char* path;
        const char* file;   // under data/host; null: not served
    };
    const Case cases[] = {
        {"/images/pat01.gif", "host/images/pat01.gif"},
        {"/images/ad2.jpg", "host/images/ad2.jpg"},
        {"/IMAGES/Pat02.GIF", "host/images/pat02.gif"},
        {"/sounds/pat03.wav", "host/sounds/pat03.wav"},
        {"/news/default.rtf", "host/news/default.rtf"},
        {"/images/none.gif", nullptr},
        {"/images/", nullptr},
    };
    for (const Case& c : cases) {
        TNMHTTP http;
        http.Get("http://" + Web(host) + c.path);
        if (c.file) {
            EXPECT_EQ(http.StatusCode(), 200) << c.path;
            EXPECT_EQ(http.Body, ReadData(c.file)) << c.path;
        } else {
            EXPECT_EQ(http.StatusCode(), 404) << c.path;
        }
    }
}

// Every picture the login reply names is shipped with the client or served by the host, and
// the game start names the pattern's own picture from the host's pattern table.
TEST(TestHostFiles, NamesOnlyPicturesThatExist)
{
    TestHost host(Serving());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const String page = host.LoginPage();
    EXPECT_EQ(ReplyValue("files:", page), Web(host));
    EXPECT_EQ(ReplyValue("imageurl:", page), Web(host));
    EXPECT_EQ(ReplyValue("newsurl:", page), "http://" + Web(host) + "/news/default.rtf");
    for (const char* key : {"logo:", "adspace2:", "winnergif:"}) {
        const String name = ReplyValue(key, page);
        EXPECT_TRUE(fs::exists(DataFolder() / name) || fs::exists(DataFolder() / "host/images" / name))
            << key << name;
    }
    EXPECT_EQ(HostField(host.GameStartLine(), '9'), "anyline.gif");   // pattern id 01

    TestHostOptions o = Serving();
    o.Pattern = "B0A:4:A04";
    TestHost other(o);
    other.Log = nullptr;
    EXPECT_EQ(HostField(other.GameStartLine(), '9'), "letterx.gif");
    o.Pattern = "A01000099";   // not in the table: its grid picture's name
    TestHost unknown(o);
    unknown.Log = nullptr;
    EXPECT_EQ(HostField(unknown.GameStartLine(), '9'), "pat99.gif");
}

// The client's fetcher against the host: the grid, the game-start picture, the pattern sound
// and the second advertising space arrive in their folders.
class ClientFromTestHost : public ClientFixture {};

TEST_F(ClientFromTestHost, FetchesWhatTheHostServes)
{
    for (const char* f : {"logo.gif", "NAgrid.gif"})
        dir.Write(f, ReadData(f));
    dir.Write("sounds/nextgameis.wav", ReadData("host/sounds/pat01.wav"));
    Start();
    TestHost host(Serving());
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    Form1->FilesHost = Form1->ImageHost = Web(host);
    Form1->SoundOn = "TRUE";
    Form1->PatternSound = "pat02.wav";

    Dispatch([] { Form1->LoadPatternGrid("pat02.gif"); });
    Dispatch([] { Form1->LoadPatternPicture("corners.gif"); });
    Dispatch([] { Form1->PlayNextGameIs(); });
    Dispatch([] { Form1->LoadAdSpace2("ad2.jpg"); });

    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "pat02.gif");
    EXPECT_EQ(Form1->PatternPicture, "corners.gif");
    EXPECT_EQ(dir.Read("corners.gif"), ReadData("host/images/corners.gif"));
    EXPECT_EQ(dir.Read("sounds/pat02.wav"), ReadData("host/sounds/pat02.wav"));
    EXPECT_EQ(Form1->AdSpace2->Picture.FileName(), "ad2.jpg");
    EXPECT_FALSE(gifdownload->Visible());
    WaitFor([] { return Form1->PlayerModeName() != "Playing" && Form1->soundque->Items.Count() == 0; });
}

// A name travels percent-encoded: the host serves "a#1.gif" for "/images/a%231.gif"; an escape
// never reaches outside the folder or across a folder separator.
TEST_F(ClientFromTestHost, NamesWithHashesAndBlanksComeFromTheHost)
{
    dir.Write("NAgrid.gif", ReadData("NAgrid.gif"));
    const String gif = ReadData("host/images/corners.gif");
    dir.Write("served/images/a#1.gif", gif);
    dir.Write("served/images/my pic.gif", gif);
    dir.Write("served/secret.gif", gif);
    dir.Write("served/sounds/my call.wav", ReadData("host/sounds/pat01.wav"));
    dir.Write("sounds/nextgameis.wav", ReadData("host/sounds/pat01.wav"));
    Start();
    TestHostOptions o = Serving();
    o.FilesFolder = dir.File("served");
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());

    const std::pair<const char*, bool> paths[] = {
        {"/images/a%231.gif", true},
        {"/images/my%20pic.gif", true},
        {"/IMAGES/MY%20PIC.GIF", true},
        {"/images/a", false},
        {"/images/%2E%2E/secret.gif", false},
        {"/images/..%2Fsecret.gif", false},
        {"/images%2Fa%231.gif", false},
        {"/images/a%00.gif", false},
    };
    for (const auto& [path, served] : paths) {
        TNMHTTP http;
        http.Get("http://" + Web(host) + path);
        EXPECT_EQ(http.StatusCode(), served ? 200 : 404) << path;
        if (served) {
            EXPECT_EQ(http.Body, gif) << path;
        }
    }

    Form1->FilesHost = Form1->ImageHost = Web(host);
    Form1->SoundOn = "TRUE";
    Dispatch([] { Form1->LoadPatternPicture("a#1.gif"); });
    Dispatch([] { Form1->LoadPatternGrid("my pic.gif"); });
    Dispatch([] { Form1->CheckSound("my call.wav"); });
    for (const String& b : Boxes())
        ADD_FAILURE() << b;
    EXPECT_TRUE(dir.Read("a#1.gif") == gif);
    EXPECT_EQ(Form1->anigrid1->Picture.FileName(), "my pic.gif");
    EXPECT_TRUE(dir.Read("sounds/my call.wav") == ReadData("host/sounds/pat01.wav"));
    WaitFor([] { return Form1->PlayerModeName() != "Playing" && Form1->soundque->Items.Count() == 0; });
}
