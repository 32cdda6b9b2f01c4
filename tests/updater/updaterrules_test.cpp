// The updater's rules apart from its window: the progress position and text, and the three
// arguments.
#include "updatercommandline.h"
#include "updateprogress.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

TEST(UpdateProgress, IsExactForAnySizeAndStaysWithinTheBar)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case { int64_t received, total; int position; };
    const Case cases[] = {
        {0, 0, -1},                      // no length: the bar is left alone
        {5000, 0, -1},
        {0, 100, 0},
        {1, 200, 0},                     // 0.5: the even neighbour
        {3, 200, 2},                     // 1.5
        {5, 200, 2},                     // 2.5
        {7, 200, 4},                     // 3.5
        {199, 200, 100},                 // 99.5
        {1, 3, 33},
        {2, 3, 67},
        {100, 100, 100},
        {150, 100, 100},                 // more than announced
        {-1, 100, 0},
        {21474837, 30000000, 72},        // past the point where received x 100 leaves 32 bits
        {21450000, 30000000, 72},        // 71.5
        {22350000, 30000000, 74},        // 74.5
        {29999999, 30000000, 100},
        {1, kMax, 0},
        {kMax / 2, kMax, 50},
        {kMax - 1, kMax, 100},
        {int64_t(3) << 60, int64_t(1) << 62, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateProgress(c.received, c.total), c.position) << c.received << " of " << c.total;
}

TEST(UpdateProgress, TextNamesBothCounts)
{
    EXPECT_EQ(ProgressText(21474837, 30000000), "21474837 of 30000000 retrieved");
    EXPECT_EQ(ProgressText(512, 0), "512 of 0 retrieved");
    EXPECT_EQ(ProgressText(5000000000LL, 6000000000LL), "5000000000 of 6000000000 retrieved");
}

TEST(UpdaterCommandLine, TakesThreeWordsWholeOrRefusesThem)
{
    const String longest(kUpdaterWordLimit, 'u');
    const String tooLong(kUpdaterWordLimit + 1, 'x');

    UpdaterCommandLine c = ReadUpdaterCommandLine({"plupdate", "http://h/new.exe", "kavotmp.exe", "kavotmp.exe", "extra"});
    EXPECT_EQ(c.UpdateUrl, "http://h/new.exe");
    EXPECT_EQ(c.BodyFile, "kavotmp.exe");
    EXPECT_EQ(c.RunFile, "kavotmp.exe");
    EXPECT_TRUE(c.Refused.empty());

    c = ReadUpdaterCommandLine({"plupdate", "http://h/a"});
    EXPECT_EQ(c.UpdateUrl, "http://h/a");
    EXPECT_EQ(c.BodyFile, "");
    EXPECT_EQ(c.RunFile, "");

    c = ReadUpdaterCommandLine({});
    EXPECT_EQ(c.UpdateUrl, "");

    c = ReadUpdaterCommandLine({"plupdate", longest, tooLong, "run.exe"});
    EXPECT_EQ(c.UpdateUrl, longest);
    EXPECT_EQ(c.BodyFile, "");          // never cut to another name
    EXPECT_EQ(c.RunFile, "run.exe");
    EXPECT_EQ(c.Refused, std::vector<int>{2});

    // A word is a word: a blank inside one stays in it.
    c = ReadUpdaterCommandLine({"plupdate", "http://h/a b", "my file.exe", "my file.exe"});
    EXPECT_EQ(c.UpdateUrl, "http://h/a b");
    EXPECT_EQ(c.BodyFile, "my file.exe");
}
