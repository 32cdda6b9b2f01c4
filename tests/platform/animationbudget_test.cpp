// The frames that playing animations hold keep within one budget for the program as a whole:
// an animation that would take more than is left shows as its first frame, its room comes back
// when the last picture that plays an animation lets it go, and one file loaded in two places is
// decoded once and played from the same frames.
#include "media/picture.h"

#include "giffile.h"
#include "tempdir.h"

#include <QColor>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {
String Text(const QByteArray& d) { return String(d.constData(), size_t(d.size())); }

// Two frames of 2896 x 2896, white then black, just within what one picture may play; the
// delay tells files apart.
QByteArray BudgetSized(int delayCs)
{
    return GifFile(2896, 2896, {GifPlainFrame(2896, 2896, 0, 0, delayCs, 1), GifPlainFrame(2896, 2896, 0, 0, delayCs, 0)}, true);
}
constexpr int64_t kBudgetSized = 2 * 2896LL * 2896;

// A thousand frames of 128 x 128.
QByteArray ManyFrames()
{
    std::vector<GifTestFrame> frames;
    for (int i = 0; i < 1000; ++i)
        frames.push_back(GifPlainFrame(128, 128, 0, 0, 10, i % 2));
    return GifFile(128, 128, frames, true);
}
constexpr int64_t kManyFrames = 1000 * 128LL * 128;

// Two frames of 64 x 64: more than a budget-sized animation leaves.
QByteArray Small(int delayCs)
{
    return GifFile(64, 64, {GifPlainFrame(64, 64, 0, 0, delayCs, 1), GifPlainFrame(64, 64, 0, 0, delayCs, 0)}, true);
}
constexpr int64_t kSmall = 2 * 64 * 64;
}

TEST(AnimationBudget, AnimationsPastWhatIsLeftShowAsTheirFirstFrameUntilRoomComesBack)
{
    static_assert(kBudgetSized <= MaxPicturePixels && kManyFrames <= MaxPicturePixels, "each may play on its own");
    ScopedTempDir dir;
    dir.Write("a.gif", Text(BudgetSized(31)));
    dir.Write("b.gif", Text(BudgetSized(32)));
    dir.Write("many.gif", Text(ManyFrames()));
    dir.Write("small.gif", Text(Small(33)));
    ASSERT_EQ(PlayingPixels(), 0) << "an animation of an earlier test is still held";

    std::map<int, std::unique_ptr<TPicture>> pictures;
    struct Step {
        const char* what;
        int picture;
        const char* load;   // nullptr: the picture is cleared
        bool animated;
        int64_t playing;
        int64_t decodes;    // pictures decoded by the step
    } steps[] = {
        {"a budget-sized animation plays", 1, "a.gif", true, kBudgetSized, 1},
        {"a second one has no room: its first frame", 2, "b.gif", false, kBudgetSized, 1},
        {"a small one has no room either", 3, "small.gif", false, kBudgetSized, 1},
        {"the first let go gives its room back", 1, nullptr, false, 0, 0},
        {"the second plays now", 2, "b.gif", true, kBudgetSized, 1},
        {"the second let go", 2, nullptr, false, 0, 0},
        {"a thousand small frames play", 4, "many.gif", true, kManyFrames, 1},
        {"the small one fits beside them", 3, "small.gif", true, kManyFrames + kSmall, 1},
        {"a budget-sized one does not", 1, "a.gif", false, kManyFrames + kSmall, 1},
        {"a picture that loads another lets its animation go", 4, "small.gif", true, kSmall, 0},
        {"the last holder of the small one goes", 3, nullptr, false, kSmall, 0},
        {"and the other", 4, nullptr, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        auto& p = pictures[s.picture];
        if (!p)
            p = std::make_unique<TPicture>();
        const int64_t decoded = PicturesDecoded();
        if (s.load)
            p->LoadFromFile(s.load);
        else
            p->Clear();
        EXPECT_EQ(p->Animated(), s.animated);
        if (s.load)
            EXPECT_FALSE(p->Empty());
        EXPECT_EQ(PlayingPixels(), s.playing);
        EXPECT_LE(PlayingPixels(), MaxPlayingPixels);
        EXPECT_EQ(PicturesDecoded() - decoded, s.decodes);
    }
    // A still shown for want of room is the animation's first frame, white.
    EXPECT_EQ(pictures[1]->Width(), 2896);
    EXPECT_EQ(pictures[1]->CurrentFrame().pixel(100, 100), QColor(255, 255, 255).rgb());
}

// The same bytes under two names and in three pictures (two loads and a copy) are decoded once,
// charged once, and played from the same frames; the room comes back with the last of them.
TEST(AnimationBudget, OneFileInSeveralPlacesIsDecodedOnceAndChargedOnce)
{
    ScopedTempDir dir;
    const QByteArray bytes = BudgetSized(41);
    dir.Write("pat01.gif", Text(bytes));
    dir.Write("logo.gif", Text(bytes));
    ASSERT_EQ(PlayingPixels(), 0);
    const int64_t decoded = PicturesDecoded();
    auto grid1 = std::make_unique<TPicture>();
    auto grid2 = std::make_unique<TPicture>();
    auto logo = std::make_unique<TPicture>();
    TPicture copy;
    grid1->LoadFromFile("pat01.gif");
    grid2->LoadFromFile("pat01.gif");
    logo->LoadFromFile("logo.gif");
    copy.Assign(*grid1);
    EXPECT_EQ(PicturesDecoded() - decoded, 1);
    EXPECT_EQ(PlayingPixels(), kBudgetSized);
    for (const TPicture* p : {grid2.get(), logo.get(), &copy}) {
        EXPECT_TRUE(p->Animated());
        EXPECT_EQ(p->CurrentFrame().constBits(), grid1->CurrentFrame().constBits());
    }
    // The fetcher's check of a file that is playing decodes nothing either.
    EXPECT_TRUE(IsPictureFile("pat01.gif", "pat01.gif"));
    EXPECT_EQ(PicturesDecoded() - decoded, 1);

    grid1.reset();
    grid2.reset();
    logo.reset();
    EXPECT_EQ(PlayingPixels(), kBudgetSized);
    EXPECT_TRUE(copy.Animated());
    copy.Clear();
    EXPECT_EQ(PlayingPixels(), 0);
}
