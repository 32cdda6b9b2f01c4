// Animated GIFs are judged by their blocks before the toolkit's reader decodes a pixel: a frame
// larger than its picture, compressed data that decodes past its frame, and frames that
// together decode past the pixel budget are refused with the picture error. An animation whose
// frames, each the size of its picture, are past the budget together shows as its first frame;
// one within it is decoded once and played from the frames kept.
#include "core/exceptions.h"
#include "media/gifwalk.h"
#include "media/picture.h"

#include "addressspace.h"
#include "giffile.h"
#include "tempdir.h"

#include <QColor>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
String Text(const QByteArray& d) { return String(d.constData(), size_t(d.size())); }

// A picture of 1 x 1 whose first frame says 65535 x 65535 and whose data repeats one long code
// a million times (about four billion pixels); a second frame makes it an animation.
QByteArray FrameBomb()
{
    GifTestFrame bomb;
    bomb.width = bomb.height = 65535;
    bomb.codes = GifRunCodes(int64_t(65535) * 65535);
    return GifFile(1, 1, {bomb, GifPlainFrame(1, 1, 0, 0, 0)}, true);
}

// A picture of 4096 x 4096 of a hundred frames of 1 x 1, without delay, played for ever.
QByteArray TinyFrames()
{
    std::vector<GifTestFrame> frames;
    for (int i = 0; i < 100; ++i)
        frames.push_back(GifPlainFrame(1, 1, i * 40, i * 40, 0, i % 2));
    return GifFile(4096, 4096, frames, true);
}


// In a child: the address space held to what it uses and room more, and an alarm that ends a
// decode running on past seconds.
void BoundChild(rlim_t room, unsigned seconds)
{
    if (kAddressSpaceCanBeLimited) {
        const rlim_t limit = AddressSpaceInUse() + room;
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0)
            std::exit(5);
    }
    alarm(seconds);
}
}

TEST(GifBounds, FramesAndDataPastTheirBoundsAreRefusedBeforeDecoding)
{
    ScopedTempDir dir;
    GifTestFrame wide = GifPlainFrame(11, 1);
    GifTestFrame longData = GifPlainFrame(16, 16);
    longData.codes = GifRunCodes(16 * 16 + GifCodeTail + 1);
    GifTestFrame secondLong = GifPlainFrame(8, 8);
    secondLong.codes = GifRunCodes(1000000);
    // Codes past the table, which the reader takes for the string before them and a pixel
    // more: each is counted at the longest string a code can give.
    GifTestFrame pastTheTable = GifPlainFrame(16, 16);
    pastTheTable.codes = {4, 0};
    for (int i = 0; i < 10; ++i)
        pastTheTable.codes.push_back(7);
    pastTheTable.codes.push_back(5);
    const String tooLarge = "Picture \"logo.gif\" is too large: ";
    struct Case {
        const char* what;
        QByteArray bytes;
        String message;
    } cases[] = {
        {"the frame bomb", FrameBomb(), tooLarge + "frame 1 is 65535 x 65535 pixels in a picture of 1 x 1"},
        {"the frame bomb as a still", GifFile(1, 1, {[] {
             GifTestFrame f;
             f.width = f.height = 65535;
             f.codes = GifRunCodes(int64_t(65535) * 65535);
             return f;
         }()}),
            tooLarge + "frame 1 is 65535 x 65535 pixels in a picture of 1 x 1"},
        {"a frame wider than its picture", GifFile(10, 10, {wide}), tooLarge + "frame 1 is 11 x 1 pixels in a picture of 10 x 10"},
        {"data past its frame", GifFile(16, 16, {longData}), tooLarge + "frame 1 decodes to more than its 16 x 16 pixels"},
        {"data past the second frame", GifFile(64, 64, {GifPlainFrame(64, 64, 0, 0, 0), secondLong}, true),
            tooLarge + "frame 2 decodes to more than its 8 x 8 pixels"},
        {"two frames of the budget", GifFile(4096, 4096, {GifPlainFrame(4096, 4096, 0, 0, 0), GifPlainFrame(4096, 4096, 0, 0, 0)}, true),
            tooLarge + "its frames decode to more than 16777216 pixels"},
        {"codes past the table", GifFile(16, 16, {pastTheTable}), tooLarge + "frame 1 decodes to more than its 16 x 16 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodePictureData(c.bytes, "logo.gif");
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        dir.Write("logo.gif", Text(c.bytes));
        EXPECT_FALSE(IsPictureFile("logo.gif", "logo.gif"));
        TPicture p;
        EXPECT_THROW(p.LoadFromFile("logo.gif"), EInvalidGraphic);
        EXPECT_TRUE(p.Empty());
    }
}

// What an encoder may write loads as before: a frame whose last code runs a little past it, a
// frame partly off its picture, a still of the whole budget.
TEST(GifBounds, PicturesWithinTheBoundsStillLoad)
{
    GifTestFrame tail = GifPlainFrame(16, 16);
    tail.codes = GifRunCodes(16 * 16 + 100);
    GifTestFrame oneCodePast = GifPlainFrame(16, 16);
    oneCodePast.codes = {4, 0, 7, 5};   // after the first colour the table's next entry is 6
    struct Case {
        const char* what;
        QByteArray bytes;
        int width, height;
    } cases[] = {
        {"a plain frame", GifFile(16, 16, {GifPlainFrame(16, 16)}), 16, 16},
        {"a last code past the frame", GifFile(16, 16, {tail}), 16, 16},
        {"a code past the table", GifFile(16, 16, {oneCodePast}), 16, 16},
        {"a frame partly off its picture", GifFile(8, 8, {GifPlainFrame(8, 8, 4, 4)}), 8, 8},
        {"a still of the whole budget", GifFile(4096, 4096, {GifPlainFrame(4096, 4096)}), 4096, 4096},
        {"an animation", GifFile(32, 32, {GifPlainFrame(32, 32, 0, 0, 10, 1), GifPlainFrame(16, 16, 8, 8, 10)}, true), 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img;
        ASSERT_NO_THROW(img = DecodePictureData(c.bytes, "pat01.gif"));
        EXPECT_EQ(img.width(), c.width);
        EXPECT_EQ(img.height(), c.height);
    }
}

// The bomb is refused from its blocks: in a child whose address space allows little more than
// it holds and whose alarm ends it after twenty seconds, loading it as the logo gives the
// picture error at once, as a still and as an animation.
TEST(GifBounds, TheFrameBombIsRefusedAtOnceUnderASmallAddressSpace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray bomb = FrameBomb();
    ASSERT_GT(bomb.size(), 1500000);
    auto child = [&] {
        ScopedTempDir dir;
        dir.Write("logo.gif", Text(bomb));
        BoundChild(rlim_t(96) << 20, 20);
        TPicture p;
        try {
            p.LoadFromFile("logo.gif");
        } catch (const EInvalidGraphic& e) {
            std::fprintf(stderr, "refused: %s\n", e.Message().c_str());
            std::exit(p.Empty() ? 10 : 2);
        } catch (const std::bad_alloc&) {
            std::exit(3);
        }
        std::exit(4);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(10), "refused: .*frame 1 is 65535 x 65535 pixels");
}

// The hundred tiny frames on a picture of the budget would each be a picture of the budget
// while they play: the animation shows as its first frame, and nothing is decoded or changes
// while the event loop runs, in a child that has room for the one picture only.
TEST(GifBounds, AnAnimationPastThePlayBudgetShowsAsAStillUnderASmallAddressSpace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [&] {
        ScopedTempDir dir;
        dir.Write("logo.gif", Text(TinyFrames()));
        BoundChild(rlim_t(160) << 20, 20);
        TPicture p;
        int changes = 0;
        p.OnChange = [&] { ++changes; };
        try {
            p.LoadFromFile("logo.gif");
        } catch (const Exception& e) {
            std::fprintf(stderr, "refused: %s\n", e.Message().c_str());
            std::exit(2);
        } catch (const std::bad_alloc&) {
            std::exit(3);
        }
        const int64_t decoded = PicturesDecoded();
        QTest::qWait(1000);
        std::fprintf(stderr, "%d x %d, animated %d, %d changes, %lld decoded\n", p.Width(), p.Height(),
            int(p.Animated()), changes, static_cast<long long>(PicturesDecoded() - decoded));
        std::exit(!p.Animated() && changes == 0 && p.Width() == 4096 && PicturesDecoded() == decoded ? 10 : 4);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(10), "4096 x 4096, animated 0, 0 changes");
}

// Within the budget the frames are decoded once, when the picture is loaded, and played from
// there: white and black in turn, at no less than the floor for a frame without delay, and a
// picture without the loop block stops on its last frame.
TEST(GifBounds, AnAnimationWithinTheBudgetIsDecodedOnceAndPlayedFromItsFrames)
{
    ScopedTempDir dir;
    const QRgb white = QColor(255, 255, 255).rgb();
    const QRgb black = QColor(0, 0, 0).rgb();
    dir.Write("loop.gif", Text(GifFile(8, 8, {GifPlainFrame(8, 8, 0, 0, 0, 1), GifPlainFrame(8, 8, 0, 0, 0, 0)}, true)));
    dir.Write("once.gif", Text(GifFile(8, 8, {GifPlainFrame(8, 8, 0, 0, 2, 1), GifPlainFrame(8, 8, 0, 0, 2, 0)})));

    TPicture p;
    int changes = 0;
    p.OnChange = [&] { ++changes; };
    p.LoadFromFile("loop.gif");
    ASSERT_TRUE(p.Animated());
    const int64_t decoded = PicturesDecoded();
    EXPECT_EQ(p.CurrentFrame().pixel(3, 3), white);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.CurrentFrame().pixel(3, 3) == black; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.CurrentFrame().pixel(3, 3) == white; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes >= 4; }, 2000));
    EXPECT_EQ(PicturesDecoded(), decoded);
    // Frames without delay are shown for a tenth of a second each: a few changes in half a
    // second, never a loop as fast as the event loop turns.
    const int before = changes;
    QTest::qWait(500);
    EXPECT_LE(changes - before, 8);

    // A copy plays the same frames without decoding them again.
    TPicture copy;
    copy.Assign(p);
    EXPECT_TRUE(copy.Animated());
    EXPECT_EQ(PicturesDecoded(), decoded);

    TPicture once;
    once.LoadFromFile("once.gif");
    ASSERT_TRUE(once.Animated());
    ASSERT_TRUE(QTest::qWaitFor([&] { return once.CurrentFrame().pixel(3, 3) == black; }, 2000));
    QTest::qWait(300);
    EXPECT_EQ(once.CurrentFrame().pixel(3, 3), black);
}
