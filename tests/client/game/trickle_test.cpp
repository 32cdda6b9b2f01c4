// Replies that trickle: an honest length and one byte every five seconds, which no silence bound
// ever ends. The login and a picture or sound have a bound on how long they may take; each ends
// as the failed connection its window already reports, within its bound on the program's clock.
#include "clientfixture.h"
#include "httpresponder.h"
#include "trickle.h"

#include "dialogs/gifdown.h"
#include "game/loginform.h"
#include "net/nmhttp.h"

#include <filesystem>

namespace {
class Trickled : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        std::filesystem::create_directories(std::filesystem::path(dir.File("sounds")));
        Start();
        Form1->WebServer = web.HostPort();
        Form1->FilesHost = Form1->ImageHost = web.HostPort();
        Form1->UserName = "amy";
        Form1->Password = "pw";
        Form1->GameHost = "before.example";
        Form1->SoundOn = "TRUE";
    }
    // A reply of the given length whose first byte comes at once and every other byte 5 s later.
    void RouteTrickle(const std::string& path, size_t length)
    {
        HttpReply r{200, std::string(length, 'x')};
        r.SendBodyBytes = 1;
        r.End = HttpReply::Ending::Hold;
        web.Route(path, r);
    }
    int ErrorsWith(const String& text) const
    {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.IsError && m.Text == text;
        return n;
    }
    HttpResponder web;
};
}

TEST_F(Trickled, TheLoginEndsWithAFailedConnectionWithinItsBound)
{
    RouteTrickle("/divozerev/kvplay466.asp", 800);
    Trickle trickle(web, clock, std::string(799, 'x'), 1, 5000, [] { return logindialog->NMHTTP1->ReceivedBytes(); }, 1);
    const int64_t start = clock.NowMs();
    Dispatch([] { logindialog->AutoLogin(); });
    trickle.Stop();
    EXPECT_GE(clock.NowMs() - start, kHttpShortRequestMs);
    EXPECT_LE(clock.NowMs() - start, kHttpShortRequestMs + 5000);
    ASSERT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().Messages()[0].Text, "HTTP Connection Failed: Please try Again");
    EXPECT_EQ(ErrorsWith("HTTP error: connection failed (the reply took longer than 60 seconds)"), 1);
    EXPECT_FALSE(Form1->WebLoginDone);
    EXPECT_EQ(Form1->GameHost, "before.example");
    EXPECT_FALSE(logindialog->NMHTTP1->Connected());
    web.CloseHeld();
}

TEST_F(Trickled, APictureOrASoundEndsWithAFailedConnectionWithinItsBound)
{
    struct Case {
        const char* name;
        int kind;
        const char* path;
    };
    for (const Case c : {Case{"anyline.gif", fkPatternPicture, "/images/anyline.gif"}, Case{"null.wav", fkSound, "/sounds/null.wav"}}) {
        SCOPED_TRACE(c.name);
        App().ClearMessages();
        RouteTrickle(c.path, 4000);
        Trickle trickle(web, clock, std::string(3999, 'x'), 1, 5000, [] { return gifdownload->NMHTTP1->ReceivedBytes(); }, 1);
        const int64_t start = clock.NowMs();
        Dispatch([&] { gifdownload->Download(c.name, c.kind); });
        trickle.Stop();
        EXPECT_GE(clock.NowMs() - start, kHttpSmallFileMs);
        EXPECT_LE(clock.NowMs() - start, kHttpSmallFileMs + 5000);
        EXPECT_EQ(ErrorsWith("HTTP error: connection failed (the reply took longer than 120 seconds)"), 1);
        EXPECT_FALSE(gifdownload->NMHTTP1->Connected());
        EXPECT_FALSE(gifdownload->Visible());
        web.CloseHeld();
    }
}
