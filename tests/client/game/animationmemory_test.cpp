// Animations just within what one picture may play, named as every picture a host names (the
// logo, the second advertising space, the winners backdrop, the pattern grid and the pattern
// picture): the main window plays what the program's budget has room for and shows the rest as
// their first frames, the two pattern grids play one decoded animation, and the memory that
// the loads take stays far from what every picture playing its own frames would take.
#include "clientfixture.h"
#include "giffile.h"

#include "dialogs/winnersbox.h"
#include "media/picture.h"

#include <fstream>

namespace {
String Text(const QByteArray& d) { return String(d.constData(), size_t(d.size())); }

// Two frames of 2896 x 2896, white then black; the delay tells files apart.
QByteArray BudgetSized(int delayCs)
{
    return GifFile(2896, 2896, {GifPlainFrame(2896, 2896, 0, 0, delayCs, 1), GifPlainFrame(2896, 2896, 0, 0, delayCs, 0)}, true);
}
constexpr int64_t kBudgetSized = 2 * 2896LL * 2896;
constexpr int64_t kFrameBytes = 2896LL * 2896 * 4;
// Two frames of 2240 x 2240: room for one beside the client's own animations, not for two.
QByteArray Large(int delayCs)
{
    return GifFile(2240, 2240, {GifPlainFrame(2240, 2240, 0, 0, delayCs, 1), GifPlainFrame(2240, 2240, 0, 0, delayCs, 0)}, true);
}
constexpr int64_t kLarge = 2 * 2240LL * 2240;

long StatusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// The peak resident size from now on: the kernel's high-water mark is set back to what is
// resident now where it lets a process do so, else the resident size stands in for it.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
long PeakKiB() { return std::max(StatusKiB("VmHWM:"), StatusKiB("VmRSS:")); }

class AnimationMemory : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        InstallShippedPictures();
        Start();
    }
    std::vector<TImage*> Places() const
    {
        return {Form1->adspace1, Form1->AdSpace2, winners->winbackdrop, Form1->anigrid1, Form1->anigrid2, Form1->BingoGIF};
    }
    void LoadEveryPlace(const String& logo, const String& ad2, const String& backdrop, const String& grid, const String& pattern)
    {
        Dispatch([&] {
            Form1->LoadAdPicture(logo);
            Form1->LoadAdSpace2(ad2);
            Form1->LoadWinnersPicture(backdrop);
            Form1->LoadPatternGrid(grid);
            Form1->LoadPatternPicture(pattern);
        });
    }
};
}

TEST_F(AnimationMemory, FourBudgetSizedAnimationsPlayWithinOneBudgetAndTheGridsShareOne)
{
    // The client's own pictures in every place: their animations play, and a budget-sized one
    // plays only where they leave it room.
    LoadEveryPlace("logo.gif", "logo.gif", "winnerbox.gif", "grid.gif", "bingo.gif");
    const int64_t own = PlayingPixels();
    const bool room = kBudgetSized <= MaxPlayingPixels - own;
    struct Case {
        const char* what;
        bool oneFile;            // every place names the same bytes
        int playing;             // places that play when there is room for one
        int64_t decodes;
        int64_t maxBytes;        // what the loads may add to the peak
    } cases[] = {
        // The logo plays if it can; the others have no room and show their first frames, each
        // decoded once (the grids' one for both): at most six frames, and one frame more
        // while one is decoded. (Each playing frames of its own took twelve.)
        {"five files", false, 1, 5, 7 * kFrameBytes},
        // One animation, decoded once and played in every place (or its first frame shown).
        {"one file everywhere", true, 6, 1, 3 * kFrameBytes},
    };
    int delay = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String names[] = {"biglogo.gif", "bigad2.gif", "bigwin.gif", "pat01.gif", "pat02.gif"};
        const QByteArray shared = BudgetSized(delay++);
        for (const String& name : names)
            dir.Write(name, Text(c.oneFile ? shared : BudgetSized(delay++)));
        ASSERT_EQ(PlayingPixels(), own);
        ResetPeak();
        const long before = PeakKiB();
        const int64_t decoded = PicturesDecoded();
        LoadEveryPlace(names[0], names[1], names[2], names[3], names[4]);
        const long grew = (PeakKiB() - before) * 1024;

        EXPECT_TRUE(Boxes().empty());
        int playing = 0;
        for (TImage* place : Places()) {
            EXPECT_EQ(place->Picture.Width(), 2896);
            playing += place->Picture.Animated();
        }
        EXPECT_EQ(playing, room ? c.playing : 0);
        EXPECT_EQ(Form1->adspace1->Picture.Animated(), room) << "the first loaded has the room";
        EXPECT_EQ(PlayingPixels(), own + (room ? kBudgetSized : 0));
        EXPECT_LE(PlayingPixels(), MaxPlayingPixels);
        EXPECT_EQ(PicturesDecoded() - decoded, c.decodes);
        EXPECT_EQ(Form1->anigrid1->Picture.CurrentFrame().constBits(), Form1->anigrid2->Picture.CurrentFrame().constBits());
        EXPECT_LT(grew, c.maxBytes) << "the loads took " << grew / 1048576 << " MB";
        std::printf("%s: the loads took %ld MB at their peak; %d places play\n", c.what, grew / 1048576, playing);

        // Every place back to the pictures that come with the client gives the room back.
        LoadEveryPlace("logo.gif", "logo.gif", "winnerbox.gif", "grid.gif", "bingo.gif");
        EXPECT_EQ(PlayingPixels(), own);
    }
}

// What the budget gives back is taken by the next animation that is loaded: after the logo
// goes, the second space's animation, shown as its first frame so far, plays at its next load.
TEST_F(AnimationMemory, TheRoomThatALogoGivesBackLetsTheNextLoadPlay)
{
    ASSERT_LE(PlayingPixels() + kLarge, MaxPlayingPixels);
    ASSERT_GT(2 * kLarge, MaxPlayingPixels);
    dir.Write("biglogo.gif", Text(Large(90)));
    dir.Write("bigad2.gif", Text(Large(91)));
    Dispatch([] {
        Form1->LoadAdPicture("biglogo.gif");
        Form1->LoadAdSpace2("bigad2.gif");
    });
    EXPECT_TRUE(Form1->adspace1->Picture.Animated());
    EXPECT_FALSE(Form1->AdSpace2->Picture.Animated());
    Dispatch([] {
        Form1->LoadAdPicture("logo.gif");
        Form1->LoadAdSpace2("bigad2.gif");
    });
    EXPECT_FALSE(Form1->adspace1->Picture.Animated());
    EXPECT_TRUE(Form1->AdSpace2->Picture.Animated());
    EXPECT_GE(PlayingPixels(), kLarge);
    EXPECT_TRUE(Boxes().empty());
}
