// The file fetcher's rules apart from its window: which names are fetched, the temp file's
// name, each kind's folder and the progress bar's arithmetic.
#include "dialogs/gifdown.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

// The last extension decides, whole, as it does for the picture loaders: a name is fetched only
// as what it is stored and shown as.
TEST(FetchRules, TheLastExtensionDecides)
{
    struct Case {
        const char* name;
        const char* ext;
        bool fetched;
    };
    const Case cases[] = {
        {"pat07.gif", "GIF", true}, {"logo.GIF", "GIF", true}, {"ad2.jpg", "JPG", true},
        {"null.wav", "WAV", true}, {"ball.jpeg", "JPEG", false}, {"a.b.gif", "GIF", true},
        {"a2.gif.bmp", "BMP", false}, {"a2.GIF.Bmp", "BMP", false}, {"logo.bmp.gif", "GIF", true},
        {"x.gif.", "", false}, {"logo.gifs", "GIFS", false}, {"null.wav.exe", "EXE", false},
        {"gifonly", "", false}, {"ab", "", false}, {"x.", "", false}, {"", "", false}, {".gif", "GIF", true},
        {"plupdate.exe", "EXE", false}, {"x.gi", "GI", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchExtension(c.name), c.ext) << c.name;
        EXPECT_EQ(IsFetchedExtension(c.name), c.fetched) << c.name;
    }
}

TEST(FetchRules, TempFileAndFolderByKind)
{
    EXPECT_EQ(FetchTempName("pat07.gif"), "pat07.tmp");
    EXPECT_EQ(FetchTempName("a.b.gif"), "a.tmp");
    EXPECT_EQ(FetchTempName("gifonly"), "gifonly.tmp");
    EXPECT_EQ(FetchTempName(".gif"), ".tmp");
    for (int kind : {fkPatternGrid, fkPatternPicture, fkAdSpace1, fkAdSpace2})
        EXPECT_EQ(FetchFolder(kind), "") << kind;
    for (int kind : {fkSound, fkPatternSound})
        EXPECT_EQ(FetchFolder(kind), "sounds\\") << kind;
}

TEST(FetchRules, ProgressRoundsHalvesToTheEvenNeighbour)
{
    struct Case {
        int64_t received, total;
        int position;
    };
    const Case cases[] = {
        {0, 100, 0}, {50, 100, 50}, {100, 100, 100}, {1, 3, 33}, {2, 3, 67},
        {1, 200, 0}, {3, 200, 2}, {5, 200, 2}, {7, 200, 4}, {21474836, 21474836, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FetchProgress(c.received, c.total), c.position) << c.received << "/" << c.total;
    // The product is 32-bit: past it the event fails (and the component drops the error).
    EXPECT_THROW(FetchProgress(21474837, 30000000), EIntOverflow);
    EXPECT_THROW(FetchProgress(int64_t(1) << 32, int64_t(1) << 33), EIntOverflow);
}
