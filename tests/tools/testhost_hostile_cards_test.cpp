// The test host's hostile pictures and cards, judged by the client's own readers: the frame
// bomb is refused from its blocks, the hundred tiny frames are a still of the pixel budget, the
// budget-sized animations are ones the client would play on their own, and
// "out-of-range-card" gives slot 1 of the ten slots and each game's first buy faces beginning
// "~2" that the client's face check refuses, the rest faces it takes; "short-faces" gives them
// faces too short for the faces they are sent for.
#include "cards/cardstate.h"
#include "core/exceptions.h"
#include "game/hostprotocol.h"
#include "media/gifwalk.h"
#include "media/picture.h"
#include "net/basicclientsocket.h"
#include "testhost.h"
#include "waitfor.h"

#include <QColor>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {
// Connects to the host's request port and sends the line only once the connection is up, so the
// request never goes out before a socket exists. It returns the first reply line, or an empty
// string when none comes within the wait; that failure is also recorded by the EXPECT. Later reply
// lines are collected but ignored.
std::string Ask(TestHost& host, const std::string& line)
{
    TBasicClientSocket socket;
    std::vector<std::string> lines;
    socket.Address = "127.0.0.1";
    socket.Port = std::to_string(host.RequestPort());
    socket.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        s->OnLine = [&](const String& l) { lines.push_back(l); };
        s->SendLine(line);
    };
    socket.Open();
    EXPECT_TRUE(WaitFor([&] { return !lines.empty(); })) << line;
    return lines.empty() ? std::string() : lines[0];
}
}

TEST(TestHostHostileCards, TheFrameBombIsRefusedAndTheTinyFramesAreAStill)
{
    // The frame bomb must be between 1.5 and 1.6 MB, and decoding it must throw EInvalidGraphic.
    // The message names frame 1 at 65535 x 65535 inside a 1 x 1 picture. Reaching ADD_FAILURE
    // means the bytes decoded.
    const std::string bomb = TestHost::FrameBomb();
    EXPECT_GT(bomb.size(), 1500000u);
    EXPECT_LT(bomb.size(), 1600000u);
    try {
        DecodePictureData(QByteArray(bomb.data(), qsizetype(bomb.size())), "framebomb.gif");
        ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Picture \"framebomb.gif\" is too large: frame 1 is 65535 x 65535 pixels in a picture of 1 x 1");
    }
    const std::string tiny = TestHost::TinyFrames();
    const QByteArray tinyBytes(tiny.data(), qsizetype(tiny.size()));
    // The walk counts 100 frames holding 100 pixels in all, yet the decoder returns one 4096 x
    // 4096 image. That single image is the still the tiny frames become.
    const GifWalk walk = WalkGif(tinyBytes, "tinylogo.gif");
    EXPECT_EQ(walk.frames, 100);
    EXPECT_EQ(walk.pixels, 100);
    const QImage still = DecodePictureData(tinyBytes, "tinylogo.gif");
    EXPECT_EQ(still.width(), 4096);
    EXPECT_EQ(still.height(), 4096);

    // Port 0 lets each listener take a free port. A 100000 ms tick keeps the host from moving on
    // by itself while the test runs.
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.Hostile = "tiny-frames";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());
    const std::string page = host.LoginPage();
    // The login page names the three tiny pictures. Those paths and the grid picture pat01 all
    // serve the same tiny bytes. Names the option does not cover, including the frame bomb's,
    // serve nothing here.
    for (const char* item : {"%logo:tinylogo.gif%", "%adspace2:tinyad2.gif%", "%winnergif:tinywin.gif%"})
        EXPECT_NE(page.find(item), std::string::npos) << item;
    for (const char* path : {"/images/tinylogo.gif", "/images/tinywin.gif", "/images/pat01.gif"})
        EXPECT_EQ(host.HostilePicture(path), tiny) << path;
    EXPECT_EQ(host.HostilePicture("/images/anyline.gif"), std::string());
    EXPECT_EQ(host.HostilePicture("/images/framebomb.gif"), std::string());
}

// Each budget-sized shape is an animation that the client would play on its own (its frames
// within one picture's budget), served as the logo, the second space, the winners backdrop and
// every grid, each name a file of its own.
TEST(TestHostHostileCards, TheBudgetSizedAnimationsAreServedAsEveryHostNamedPicture)
{
    // The first colour is read from the bottom middle pixel of the decoded first frame.
    struct Case {
        const char* shape;
        int side;
        int64_t frames;
        QRgb first;   // the first frame's colour
    } cases[] = {
        {"big-frames", 2896, 2, QColor(255, 255, 255).rgb()},
        {"many-frames", 128, 1000, QColor(255, 255, 255).rgb()},
        {"interlaced-frames", 2896, 2, QColor(255, 255, 255).rgb()},
        {"palette-frames", 2896, 2, QColor(255, 0, 0).rgb()},
    };
    // The table must hold one case per shape the host offers, so a new shape cannot go untested.
    ASSERT_EQ(TestHost::BudgetFrameShapes().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TestHostOptions o;
        o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
        o.TickMs = 100000;
        o.Hostile = c.shape;
        TestHost host(o);
        host.Log = nullptr;
        ASSERT_TRUE(host.Start());
        const std::string page = host.LoginPage();
        for (const char* item : {"%logo:biglogo.gif%", "%adspace2:bigad2.gif%", "%winnergif:bigwin.gif%"})
            EXPECT_NE(page.find(item), std::string::npos) << item;
        // The set holds the four served files. Its size of 4 shows that no two names share the
        // same bytes.
        std::set<std::string> files;
        for (const char* name : {"biglogo.gif", "bigad2.gif", "bigwin.gif", "pat01.gif"}) {
            const std::string file = host.HostilePicture(std::string("/images/") + name);
            EXPECT_EQ(file, TestHost::BudgetFrames(c.shape, name)) << name;
            files.insert(file);
        }
        EXPECT_EQ(files.size(), 4u) << "each name a file of its own";
        EXPECT_EQ(host.HostilePicture("/images/logo.gif"), std::string());
        const std::string file = *files.begin();
        EXPECT_LT(file.size(), 300000u) << "generated small";
        const QByteArray bytes(file.data(), qsizetype(file.size()));
        // One file is walked: the set's first in byte order. Worked totals: 2896 x 2896 x 2 =
        // 16,773,632 pixels, and 128 x 128 x 1000 = 16,384,000. Each total must be no more than
        // MaxPicturePixels and more than nine tenths of it.
        const GifWalk walk = WalkGif(bytes, "biglogo.gif");
        EXPECT_EQ(walk.width, c.side);
        EXPECT_EQ(walk.height, c.side);
        EXPECT_EQ(walk.frames, c.frames);
        EXPECT_EQ(walk.pixels, c.frames * c.side * c.side);
        EXPECT_LE(walk.frames * c.side * c.side, MaxPicturePixels);
        EXPECT_GT(walk.frames * c.side * c.side, MaxPicturePixels * 9 / 10);
        // Decoding returns the first frame. For side 2896 the checked pixel is (1448, 2895).
        const QImage first = DecodePictureData(bytes, "biglogo.gif");
        EXPECT_EQ(first.width(), c.side);
        EXPECT_EQ(first.pixel(c.side / 2, c.side - 1), c.first);
    }
}

// In slot 1 (field B) of the ten slots, the faces begin "~2" and fail the range check for four
// faces. Slots C to K and a single card request pass that check.
TEST(TestHostHostileCards, SlotOneAndTheFirstBuyOfAGameHoldFacesOutsideOneToSeventyFive)
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.SalesSeconds = 30;
    o.Hostile = "out-of-range-card";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());

    const std::string all = Ask(host, AllSlotsLine());
    ASSERT_TRUE(CardReplyOk(all));
    EXPECT_EQ(HostField(all, 'B').substr(0, 2), "~2");
    EXPECT_FALSE(FaceTextInRange(HostField(all, 'B'), 4));
    for (char x = 'C'; x <= 'K'; ++x)
        EXPECT_TRUE(FaceTextInRange(HostField(all, x), 4)) << x;
    const std::string one = Ask(host, CardRequestLine());
    EXPECT_TRUE(FaceTextInRange(HostField(one, 'B'), 4));

    const String who = MakeCredentials("ann", "pw", "PLWIN466");
    const std::string serial = HostField(one, 'A');
    // The game's first buy confirms the requested card's faces with their first two characters
    // replaced; the rest is identical. The second buy of the same serial gets the faces unchanged,
    // so only the first buy of a game is hostile.
    const std::string first = Ask(host, BuyLine(who, serial, "Ann", 4, "en"));
    EXPECT_EQ(BuyReplyForm(first), lfOK);
    EXPECT_FALSE(FaceTextInRange(HostField(first, 'B'), 4));
    EXPECT_EQ(HostField(first, 'B').substr(2), HostField(one, 'B').substr(2));
    const std::string second = Ask(host, BuyLine(who, serial, "Ann", 4, "en"));
    EXPECT_EQ(BuyReplyForm(second), lfOK);
    EXPECT_EQ(HostField(second, 'B'), HostField(one, 'B'));
}

TEST(TestHostHostileCards, SlotOneAndTheFirstBuyOfAGameHoldFacesTooShort)
{
    TestHostOptions o;
    o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
    o.TickMs = 100000;
    o.SalesSeconds = 30;
    o.Hostile = "short-faces";
    TestHost host(o);
    host.Log = nullptr;
    ASSERT_TRUE(host.Start());

    const std::string all = Ask(host, AllSlotsLine());
    ASSERT_TRUE(CardReplyOk(all));
    // Slot 1 holds 25 characters. That passes as one face but not as four.
    EXPECT_EQ(HostField(all, 'B').size(), 25u);
    EXPECT_TRUE(FaceTextInRange(HostField(all, 'B'), 1));
    EXPECT_FALSE(FaceTextInRange(HostField(all, 'B'), 4));
    for (char x = 'C'; x <= 'K'; ++x)
        EXPECT_TRUE(FaceTextInRange(HostField(all, x), 4)) << x;
    const std::string one = Ask(host, CardRequestLine());
    EXPECT_TRUE(FaceTextInRange(HostField(one, 'B'), 4));

    const String who = MakeCredentials("ann", "pw", "PLWIN466");
    const std::string serial = HostField(one, 'A');
    // Each buy asks for some faces and expects a given number of confirmed characters, at 25
    // characters a face. Two faces first confirm 49, one short. The next buy of two confirms the
    // whole 50. One face then confirms 25. The range check holds only when the length is exactly
    // 25 times the faces.
    struct Buy {
        int faces;
        size_t confirmed;
    };
    // The first buy of the game one character short of its faces, the next whole.
    for (const Buy& b : {Buy{2, 49}, Buy{2, 50}, Buy{1, 25}}) {
        const std::string reply = Ask(host, BuyLine(who, serial, "Ann", b.faces, "en"));
        EXPECT_EQ(BuyReplyForm(reply), lfOK);
        EXPECT_EQ(HostField(reply, 'B'), HostField(one, 'B').substr(0, b.confirmed)) << b.faces;
        EXPECT_EQ(FaceTextInRange(HostField(reply, 'B'), b.faces), b.confirmed == size_t(25 * b.faces));
    }
}
