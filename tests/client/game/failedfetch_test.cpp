// Pictures that the hosts lack or send broken, met the way a session meets them: a sales status
// flood that names a missing grid, the automatic login that loads the same pictures twice, and a
// grid whose name holds bytes that are not UTF-8. Real line servers for the game host and real
// HTTP on loopback for the login page and the picture hosts; requests are counted.
#include "cardhost.h"
#include "hostlines.h"
#include "httpresponder.h"

#include "dialogs/gifdown.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;

const char* kUnable = "Unable to Receive Image File: ";

class FailedFetch : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        f->FilesHost = files.HostPort();
        f->ImageHost = images.HostPort();
    }
    // A sales status of game 000001 with the pattern code given and players as the count.
    static std::string Status(const std::string& pattern, int players, int seconds = 120)
    {
        return hostlines::Status("000001", seconds, pattern, "250.00", players);
    }
    size_t Asked(const HttpResponder& server, const std::string& path) const
    {
        size_t n = 0;
        for (const HttpRequest& r : server.Requests())
            n += r.Path == path;
        return n;
    }
    // Sends the lines in one write and waits until the client has read the last one.
    void Flood(const std::vector<std::string>& lines, const String& lastPlayers)
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\r\n";
        game.Send(all);
        EXPECT_TRUE(WaitFor([&] { return f->lplayers->Caption() == lastPlayers; }, 20000)) << f->lplayers->Caption();
    }

    HttpResponder files;
    HttpResponder images;
};
}  // namespace

// A status line every few milliseconds whose grid the files host lacks: the grid is asked for
// once, the stand-by grid shows, and every line is still read (the player count of the last).
TEST_F(FailedFetch, AStatusFloodNamingAMissingGridAsksForItOnce)
{
    EnterSales(Status("A01000077", 1));
    EXPECT_EQ(Asked(files, "/images/pat77.gif"), 1u);
    std::vector<std::string> lines;
    for (int i = 2; i <= 600; ++i)
        lines.push_back(Status("A01000077", i));
    Flood(lines, "600");
    EXPECT_EQ(Asked(files, "/images/pat77.gif"), 1u);
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(f->anigrid1->Picture.FileName(), "NAgrid.gif");
    EXPECT_EQ(f->anigrid2->Picture.FileName(), "NAgrid.gif");
    EXPECT_FALSE(gifdownload->Visible());
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();

    // A host naming ever new grids it lacks is asked for a bounded number of them per login.
    // (One line at a time: a line that comes during a fetch is handled inside it, and its
    // grid is not asked for while the fetch runs.)
    const std::string idChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (size_t i = 0; i < 100; ++i)
        Flood({Status("A010000" + idChars.substr(i / 36, 1) + idChars.substr(i % 36, 1), 1000 + int(i))},
            IntToStr(int64_t(1000 + i)));
    EXPECT_EQ(files.Requests().size(), Tgifdownload::kMaxFailedFetches);

    // The next login asks again, once.
    gifdownload->ForgetFailedFetches();
    Flood({Status("A01000077", 2000)}, "2000");
    Flood({Status("A01000077", 2001)}, "2001");
    EXPECT_EQ(Asked(files, "/images/pat77.gif"), 2u);
}

// A grid that comes is shown, and the lines after it neither fetch it nor read it again (the
// file is swapped for a larger picture under the same name to see whether a line reads it).
TEST_F(FailedFetch, AGridThatCameIsShownAndNotReadAgainByEveryLine)
{
    files.Route("/images/pat42.gif", {200, ShippedFile("grid.gif")});
    EnterSales(Status("A01000042", 1));
    ASSERT_EQ(f->anigrid1->Picture.FileName(), "pat42.gif");
    ASSERT_EQ(f->anigrid1->Picture.Width(), 60);
    dir.Write("pat42.gif", ShippedFile("logo.gif"));
    std::vector<std::string> lines;
    for (int i = 2; i <= 300; ++i)
        lines.push_back(Status("A01000042", i));
    Flood(lines, "300");
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(f->anigrid1->Picture.Width(), 60) << "a status line read the grid again";
    EXPECT_EQ(f->anigrid2->Picture.Width(), 60);
    EXPECT_EQ(f->anigrid2->Picture.FileName(), "pat42.gif");
}

// The grid's id is the pattern code's last two characters, whatever bytes they are: a name that
// is not UTF-8 is fetched once, lands under its own bytes and is shown, and the lines after it
// find it there.
TEST_F(FailedFetch, AGridNameThatIsNotUtf8IsFetchedOnceAndShown)
{
    const String name = "pat\xff\xfe.gif";
    files.Route("/images/pat%FF%FE.gif", {200, ShippedFile("grid.gif")});
    EnterSales(Status("A010000\xff\xfe", 1));
    std::vector<std::string> lines;
    for (int i = 2; i <= 200; ++i)
        lines.push_back(Status("A010000\xff\xfe", i));
    Flood(lines, "200");
    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir.File(name))));
    EXPECT_EQ(f->anigrid1->Picture.FileName(), name);
    EXPECT_EQ(f->anigrid2->Picture.FileName(), name);
    EXPECT_EQ(f->anigrid1->Picture.Width(), 60);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// After a game the automatic login loads the login's pictures twice (the host login's success,
// and the post-game reset once the web login is done): a picture that fails is fetched once and
// reported once per login; the next login tries it again, once.
TEST_F(FailedFetch, TheAutomaticLoginFetchesAFailedPictureOnceWithOneBox)
{
    HttpResponder web;
    web.Route("/divozerev/kvplay466.asp",
        {200, "URL&http://127.0.0.1/%newsurl:http://news.invalid/%imageurl:" + images.HostPort() +
                  "%files:" + files.HostPort() + "%logo:logo.jpg%adspace2:ad2.gif%winnergif:win.gif%"});
    images.Route("/images/logo.jpg", {200, "<html><body>Please log in to the hotel network</body></html>"});
    f->WebServer = web.HostPort();
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        Dispatch([this] { f->ResetForNextGame(); });
        Serve("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#", LoginOk());
        Serve("PPL!S6", TenSlots("1000"));
        EXPECT_EQ(web.Requests().size(), size_t(login));
        EXPECT_EQ(Asked(images, "/images/logo.jpg"), size_t(login));
        EXPECT_EQ(Asked(images, "/images/ad2.gif"), size_t(login));
        EXPECT_EQ(Asked(files, "/images/win.gif"), size_t(login));
        EXPECT_EQ(BoxesWith(kUnable + String("logo.jpg")), login);
        EXPECT_EQ(BoxesWith(kUnable + String("win.gif")), login);
    }
}
