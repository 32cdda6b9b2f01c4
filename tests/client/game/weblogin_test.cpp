// The web login against a real HTTP server on loopback: the request, every reply key, and the
// three failure events.
#include "clientfixture.h"
#include "httpresponder.h"
#include "net/nmhttp.h"
#include "lineserver.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Points the login server at a local HttpResponder. Login fills the ID and password and runs
// AutoLogin. The tests that call it directly check its results as soon as it returns.
class WebLogin : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Start();
        Form1->WebServer = http.HostPort();
    }
    void Login(const String& id, const String& password)
    {
        Form1->UserName = id;
        Form1->Password = password;
        logindialog->AutoLogin();
    }
    HttpResponder http;
};

// The login page path. A path with no route gets 404 from the responder.
const char* kPath = "/divozerev/kvplay466.asp";
}

// The body holds only the username and version=466, posted as HTTP/1.0 form data. The password
// stays in Form1.
TEST_F(WebLogin, PostsTheIdAndVersionButNoPassword)
{
    http.Route(kPath, {200, "x"});
    Login("bob42", "secret");
    ASSERT_EQ(http.Requests().size(), 1u);
    const HttpRequest& r = http.Requests()[0];
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Version, "HTTP/1.0");
    EXPECT_EQ(r.Headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Body, "username=bob42&version=466");
    // Searching the whole body for the password text catches it under any key, not only a password
    // key.
    EXPECT_EQ(r.Body.find("secret"), std::string::npos);
    EXPECT_TRUE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->UserName, "bob42");
    EXPECT_EQ(Form1->Password, "secret");
    EXPECT_FALSE(logindialog->Visible());
}

TEST_F(WebLogin, IdWithFormCharactersArrivesAsTyped)
{
    http.Route(kPath, {200, ""});
    Login("a&b=c+d%e f", "pw");
    ASSERT_EQ(http.Requests().size(), 1u);
    // Example of the encoding: & becomes %26, = becomes %3D, + becomes %2B, % becomes %25, and the
    // space becomes +.
    EXPECT_EQ(http.Requests()[0].Body, "username=a%26b%3Dc%2Bd%25e+f&version=466");
}

TEST_F(WebLogin, EveryReplyKeyReachesItsField)
{
    // The reply surrounds the keys with unrelated text ("junk", "tail") and includes a key ended
    // by a space instead of % (ChatOK:0). It also has a URL& key and a 300-digit port.
    http.Route(kPath, {200,
        "junk instruct:NONE% instmsg:Update now?% URL&http://game.example/% chatip1:10.0.0.1% "
        "chatport1:7001% chatname1:Lobby% chatip3:10.0.0.3% chatport3:" + std::string(300, '9') +
        "% chatname3:Third% newsurl:http://news.example/n.rtf% download:http://dl.example/% "
        "downfile:new.exe% dsaveas:x% drunfile:y% ChatOK:0 imageurl:img.example% "
        "adminurl:http://site.example/% files:files.example% logo:mylogo.gif% adspace2:ad2.gif% "
        "winnergif:win.gif% tail"});
    Form1->ChatRooms[7].Address = "keep";
    Login("amy", "pw");
    TForm1& f = *Form1;
    EXPECT_EQ(f.Instruction, "NONE");
    EXPECT_EQ(f.InstructionMessage, "Update now?");
    EXPECT_EQ(f.GameHost, "game.example");
    EXPECT_EQ(f.ChatRooms[1].Address, "10.0.0.1");
    EXPECT_EQ(f.ChatRooms[1].Port, "7001");
    EXPECT_EQ(f.JoinChatRoom1->Caption(), "Lobby");
    EXPECT_EQ(f.ChatRooms[2].Address, "");          // a room the reply leaves out is emptied
    EXPECT_EQ(f.ChatRoom2->Caption(), "");
    // The 300 nines arrive cut to 255 characters.
    EXPECT_EQ(f.ChatRooms[3].Port, std::string(255, '9'));
    EXPECT_EQ(f.ChatRoom3->Caption(), "Third");
    EXPECT_EQ(f.ChatRooms[7].Address, "keep");      // rooms 7 to 10 are not the login's
    EXPECT_EQ(f.NewsUrl, "http://news.example/n.rtf");
    EXPECT_EQ(f.DownloadUrl, "http://dl.example/");
    EXPECT_EQ(f.DownloadFile, "new.exe");
    EXPECT_TRUE(f.ChatAllowed);
    EXPECT_EQ(f.ImageHost, "img.example");
    EXPECT_EQ(f.AdminUrl, "http://site.example/");
    EXPECT_EQ(f.OnlineHelp1->Caption(), "http://site.example/");
    EXPECT_EQ(f.FilesHost, "files.example");
    EXPECT_EQ(f.LogoPicture(), "mylogo.gif");
    EXPECT_EQ(f.AdSpace2Picture(), "ad2.gif");
    EXPECT_EQ(f.WinnersPicture(), "win.gif");
}

// A 500 still shows the communications-failure box, yet the login counts as done and the ID is
// kept.
TEST_F(WebLogin, ServerErrorShowsItsMessageAndTheLoginGoesOn)
{
    http.Route(kPath, {500, "ChatOK:0"});
    Login("amy", "pw");
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], "HTTP Communications Failure: Please try Again");
    EXPECT_TRUE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->UserName, "amy");
}

// A missing route gives 404, which is handled like the 500. ChatAllowed stays false.
TEST_F(WebLogin, NotFoundIsAFailureToo)
{
    Login("amy", "pw");   // no route: 404
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], "HTTP Communications Failure: Please try Again");
    EXPECT_FALSE(Form1->ChatAllowed);
}

// A 302 to a path on the same server is followed. The moved reply sets the game host, and no box
// mentions HTTP.
TEST_F(WebLogin, RedirectIsFollowed)
{
    HttpReply moved{302, ""};
    moved.Headers.push_back({"Location", http.Url("/other")});
    http.Route(kPath, moved);
    http.Route("/other", {200, "URL&http://moved.example/%"});
    Login("amy", "pw");
    EXPECT_EQ(Form1->GameHost, "moved.example");
    for (const String& b : Boxes())
        EXPECT_EQ(b.find("HTTP"), String::npos) << b;
}

// The login goes to the login server alone: a redirect within it is followed (the post again
// for 307, a GET for 302), one to another port or host is the login's failure, and the other
// server hears nothing, neither the player ID nor a request for its page.
TEST_F(WebLogin, ARedirectToAnotherServerFailsTheLoginAndIsNotFollowed)
{
    // A second responder on its own port. Every case checks that it received no request at all.
    HttpResponder other;
    other.Route(kPath, {200, "URL&http://elsewhere.example/%"});
    other.Route("/page", {200, "URL&http://elsewhere.example/%"});
    http.Route("/again", {200, "URL&http://moved.example/%"});
    struct Case {
        const char* what;
        int status;
        String location;
        bool followed;
    };
    const Case cases[] = {
        {"307 within the server", 307, "/again", true},
        {"302 within the server, the port written out", 302, http.Url("/again"), true},
        {"307 to another port", 307, other.Url(kPath), false},
        {"302 to another port", 302, other.Url("/page"), false},
        {"301 to another port, scheme-relative", 301, "//" + other.HostPort() + "/page", false},
        {"302 to another host on the same port", 302, "http://localhost:" + IntToStr(http.Port()) + "/again", false},
        {"302 to https on the same host", 302, "https://127.0.0.1:" + IntToStr(http.Port()) + "/again", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App().ClearMessages();
        // Reset for each case so that a followed case cannot make a later refused case look as if
        // it passed.
        Form1->GameHost = "before.example";
        Form1->WebLoginDone = false;
        // Requests accumulate across cases, so counts are taken from this value: a followed
        // redirect adds two requests and a refused one adds one.
        const size_t asked = http.Requests().size();
        HttpReply moved{c.status, "<html>moved</html>"};
        moved.Headers.push_back({"Location", c.location});
        http.Route(kPath, moved);
        Dispatch([this] { Login("amy", "pw"); });
        EXPECT_TRUE(other.Requests().empty());
        if (c.followed) {
            EXPECT_EQ(http.Requests().size(), asked + 2);
            // A 307 must repeat the POST, while a 302 becomes a GET.
            EXPECT_EQ(http.Requests().back().Method, c.status == 307 ? "POST" : "GET");
            EXPECT_EQ(Form1->GameHost, "moved.example");
            for (const String& b : Boxes())
                EXPECT_EQ(b.find("HTTP"), String::npos) << b;
        } else {
            EXPECT_EQ(http.Requests().size(), asked + 1);
            EXPECT_EQ(Form1->GameHost, "before.example");
            EXPECT_FALSE(Form1->WebLoginDone);
            // A refused redirect gives two boxes: the connection-failed box first, and a second
            // naming the redirect to another server.
            ASSERT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes()[0], "HTTP Connection Failed: Please try Again");
            EXPECT_NE(Boxes()[1].find("redirects to another server"), String::npos) << Boxes()[1];
        }
    }
}

// The refused port gives the connection-failed box and then an error. The login changes nothing
// and the dialog ends hidden.
TEST_F(WebLogin, RefusedConnectionStopsTheLoginWithTheComponentsError)
{
    Form1->WebServer = "127.0.0.1:" + IntToStr(RefusingPort());
    Form1->UserName = "amy";
    Dispatch([] { logindialog->AutoLogin(); });
    ASSERT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().Messages()[0].Text, "HTTP Connection Failed: Please try Again");
    EXPECT_TRUE(App().Messages()[1].IsError);
    EXPECT_FALSE(Form1->WebLoginDone);      // no field changed, no game login
    EXPECT_FALSE(logindialog->Visible());
}

TEST_F(WebLogin, UnknownHostStopsTheLogin)
{
    // Names under .invalid never resolve, so the host lookup fails and the invalid-host box comes
    // first.
    Form1->WebServer = "no-such-host.invalid";
    Dispatch([] { logindialog->AutoLogin(); });
    ASSERT_GE(App().Messages().size(), 1u);
    EXPECT_EQ(App().Messages()[0].Text, "HTTP Invalid Host Error: Please try Again");
    EXPECT_FALSE(Form1->WebLoginDone);
}

TEST_F(WebLogin, ConnectButtonSavesTheTickBeforeTheRequest)
{
    http.Route(kPath, {200, ""});
    logindialog->Hide();
    logindialog->Show();   // takes the login server now in force
    logindialog->Edit1->SetText("newid");
    logindialog->Edit2->SetText("newpw");
    // Unticking CheckBox1 is what sets AskPassword to TRUE.
    logindialog->CheckBox1->SetChecked(false);
    logindialog->Button1->Click();
    EXPECT_EQ(Form1->AskPassword, "TRUE");
    String saved = dir.Read("defaults.cfg");
    // Saved before the request: still the previous login's ID, and no password.
    EXPECT_NE(saved.find("UN:#"), String::npos);
    EXPECT_NE(saved.find("#V6:TRUE#V7:#"), String::npos);
    EXPECT_EQ(Form1->UserName, "newid");
}

// Cancel (Button2) hides the dialog and sends nothing.
TEST_F(WebLogin, CancelHidesWithoutARequest)
{
    logindialog->Show();
    logindialog->Button2->Click();
    EXPECT_FALSE(logindialog->Visible());
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(WebLogin, ShowingTheDialogOffersTheLastLogin)
{
    Form1->UserName = "amy";
    Form1->Password = "pw";
    Form1->AskPassword = "FALSE";
    logindialog->Hide();
    logindialog->Show();
    EXPECT_EQ(logindialog->Edit1->Text(), "amy");
    EXPECT_EQ(logindialog->Edit2->Text(), "pw");
    // AskPassword FALSE shows as the box ticked.
    EXPECT_TRUE(logindialog->CheckBox1->Checked());
}

// The 300 ms reply keeps the first login in flight while a timer tries both AutoLogin and the
// Connect button. Each is refused with a beep, no save and no second request.
TEST_F(WebLogin, SecondLoginWhileOneIsInFlightIsRefusedAndChangesNothing)
{
    HttpReply slow{200, "URL&http://first.example/%"};
    slow.DelayMs = 300;
    http.Route(kPath, slow);
    Form1->AskPassword = "TRUE";
    int beeps = App().BeepCount();
    bool asked = false;
    // While the first request waits, the menu's login and the Connect button are tried.
    QTimer::singleShot(0, [&] {
        asked = true;
        ASSERT_TRUE(logindialog->LoginInProgress());
        Form1->UserName = "eve";
        Form1->Password = "other";
        logindialog->AutoLogin();
        EXPECT_EQ(logindialog->Edit1->Text(), "amy");
        EXPECT_EQ(logindialog->Edit2->Text(), "pw");
        EXPECT_EQ(logindialog->Edit3->Text(), http.HostPort());
        logindialog->CheckBox1->SetChecked(true);
        logindialog->Button1->Click();
        EXPECT_EQ(Form1->AskPassword, "TRUE");
        EXPECT_FALSE(FileExists("defaults.cfg"));   // no save
    });
    Login("amy", "pw");
    ASSERT_TRUE(asked);
    EXPECT_EQ(http.Requests().size(), 1u);
    // Two beeps, one for each refused attempt.
    EXPECT_EQ(App().BeepCount(), beeps + 2);
    // The first login ends with its own player ID and password.
    EXPECT_EQ(Form1->UserName, "amy");
    EXPECT_EQ(Form1->Password, "pw");
    EXPECT_EQ(Form1->GameHost, "first.example");
}

TEST_F(WebLogin, ALoginTakesWhatWasAskedNotWhatTheEditsShowLater)
{
    // The dialog is shown and typed into while the request is out (a refused game login can
    // show it): the login that runs keeps its own ID and password.
    HttpReply slow{200, ""};
    slow.DelayMs = 200;
    http.Route(kPath, slow);
    // Runs from the loop during the 200 ms delay, after the request has taken amy and pw.
    QTimer::singleShot(0, [&] {
        logindialog->Show();
        logindialog->Edit1->SetText("typed");
        logindialog->Edit2->SetText("half");
    });
    Login("amy", "pw");
    EXPECT_EQ(http.Requests()[0].Body, "username=amy&version=466");
    EXPECT_EQ(Form1->UserName, "amy");
    EXPECT_EQ(Form1->Password, "pw");
}

TEST_F(WebLogin, EmptyOrMalformedLoginServerPostsNothing)
{
    const String here = http.HostPort();
    // Empty, blank, an inner or trailing space, user info, a path with a query, a fragment, port
    // 0, a port above 65535, and a scheme prefix are all refused.
    const String servers[] = {"", " ", "web server.example", here + " ", "x@" + here, here + "/x?",
        here + "#", "127.0.0.1:0", "127.0.0.1:99999", "http://" + here};
    for (const String& server : servers) {
        App().ClearMessages();
        Form1->WebServer = server;
        Form1->UserName = "amy";
        Dispatch([] { logindialog->AutoLogin(); });
        ASSERT_EQ(App().Messages().size(), 2u) << "'" << server << "'";
        EXPECT_EQ(App().Messages()[0].Text, "HTTP Invalid Host Error: Please try Again");
        EXPECT_TRUE(App().Messages()[1].IsError);
        EXPECT_FALSE(Form1->WebLoginDone);
        EXPECT_FALSE(logindialog->Visible());
    }
    // Checked once after the loop: not one of the servers received a post.
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(WebLogin, SettingsFileWithoutALoginServerLogsInAtTheBuiltInOne)
{
    // "WS:" missing from the file (or empty there) keeps the built-in login server: the login
    // goes out, and the next save writes the server.
    for (const char* settings : {"UN:amy#V6:TRUE#\r\n", "UN:amy#WS:#V6:TRUE#\r\n"}) {
        // Destroying the windows lets Start build a new client that reads the defaults.cfg written
        // next.
        DestroyClientWindows();
        http.Route(kPath, {200, ""});
        dir.Write("defaults.cfg", settings);
        // The server given at start is what a missing or empty WS: leaves in force.
        Start("LoginServer=" + http.HostPort() + "\n");
        ASSERT_EQ(Form1->WebServer, http.HostPort());
        const size_t before = http.Requests().size();
        logindialog->Edit2->SetText("pw");
        logindialog->Button1->Click();
        EXPECT_EQ(http.Requests().size(), before + 1) << settings;
        EXPECT_TRUE(Form1->WebLoginDone);
        // The save after the login writes WS: with the server that was in force.
        EXPECT_NE(dir.Read("defaults.cfg").find("UN:amy#WS:" + http.HostPort() + "#"), String::npos);
    }
}

TEST_F(WebLogin, KeyThatCannotBeUsedNeverStopsTheLogin)
{
    // No key can be made (a folder stands in the key file's place): the login goes on, the
    // password is not remembered, and the status line says so once.
    std::filesystem::create_directories(dir.File("user.key").c_str());
    http.Route(kPath, {200, ""});
    logindialog->Hide();
    logindialog->Show();
    logindialog->Edit1->SetText("amy");
    logindialog->Edit2->SetText("secret");
    logindialog->CheckBox1->SetChecked(true);
    logindialog->Button1->Click();
    EXPECT_EQ(http.Requests().size(), 1u);
    EXPECT_TRUE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->Password, "secret");
    // Nothing here is reported as an error box. The notice goes to the status line only.
    for (const auto& m : App().Messages())
        EXPECT_FALSE(m.IsError) << m.Text;
    String said = Form1->status->Caption();
    EXPECT_NE(said.find("Password not remembered"), String::npos) << said;
    Form1->status->SetCaption("later");
    // The save leaves a later status untouched, so the notice appears once.
    Form1->SaveDefaults();
    EXPECT_EQ(Form1->status->Caption(), "later");
    String saved = dir.Read("defaults.cfg");
    // Without a usable key, the saved file holds no password text, while the ID is still kept.
    EXPECT_EQ(saved.find("secret"), String::npos);
    EXPECT_NE(saved.find("UN:amy#"), String::npos);
    EXPECT_NE(saved.find("#V6:TRUE#V7:#"), String::npos);
    // The folder is still there afterwards; no key file was written over it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("user.key").c_str()));
}
