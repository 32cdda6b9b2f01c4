// Whether a picture, a sound or a news document is whole by its own format: the files that come
// with the client and the test host are, and each of them cut short (anywhere before its end, as
// a reply without a length that the server closes early) is not.
#include "media/wholeness.h"
#include "tempdir.h"
#include "ui/rtf.h"
#include "wavfile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
namespace fs = std::filesystem;

String DataFile(const String& name)
{
    std::ifstream in((fs::path(PL_DATA_DIR) / name).string(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Whole(bool (*check)(const unsigned char*, size_t), const String& bytes)
{
    return check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
}

TEST(Wholeness, EachFormatIsWholeOnlyToItsEnd)
{
    struct Case {
        const char* what;
        bool (*check)(const unsigned char*, size_t);
        String bytes;
    };
    const Case cases[] = {
        {"the logo (GIF)", IsWholeGif, DataFile("logo.gif")},
        {"a pattern picture (GIF)", IsWholeGif, DataFile("host/images/pat01.gif")},
        {"an animated picture (GIF)", IsWholeGif, DataFile("machine.gif")},
        {"an advertisement (JPEG)", IsWholeJpeg, DataFile("host/images/ad2.jpg")},
        {"a skin (BMP)", IsWholeBmp, DataFile("skins/default.bmp")},
        {"a pattern sound (wave)", IsWholeWave, DataFile("host/sounds/pat01.wav")},
        {"a sound of 16 bits in stereo (wave)", IsWholeWave, MakeWav(200, WavFormat{22050, 16, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 100u);
        EXPECT_TRUE(Whole(c.check, c.bytes));
        // Cut anywhere: at 60 %, and one byte short of the end (the JPEG's end marker, the GIF's
        // trailer, the last pixel or sample).
        for (size_t cut : {size_t(0), size_t(12), c.bytes.size() * 6 / 10, c.bytes.size() - 1})
            EXPECT_FALSE(Whole(c.check, c.bytes.substr(0, cut))) << "cut at " << cut;
        // Something else under the name is no picture or sound of the format either.
        EXPECT_FALSE(Whole(c.check, "<html><body>Not Found</body></html>"));
    }
    // What a server may append after the end changes nothing.
    EXPECT_TRUE(Whole(IsWholeJpeg, DataFile("host/images/ad2.jpg") + "trailing"));
    EXPECT_TRUE(Whole(IsWholeGif, DataFile("logo.gif") + "trailing"));
}

// The checks that the file fetcher makes, by the extension of the name the file is for.
TEST(Wholeness, AFileIsCheckedInTheFormatItsNameSays)
{
    ScopedTempDir dir;
    const String gif = DataFile("host/images/pat01.gif");
    dir.Write("pat01.tmp", gif);
    EXPECT_TRUE(IsWholeMediaFile(dir.File("pat01.tmp"), "pat01.gif"));
    EXPECT_TRUE(IsWholeMediaFile(dir.File("pat01.tmp"), "PAT01.GIF"));
    EXPECT_FALSE(IsWholeMediaFile(dir.File("pat01.tmp"), "pat01.jpg"));
    EXPECT_FALSE(IsWholeMediaFile(dir.File("pat01.tmp"), "pat01.wav"));
    dir.Write("cut.tmp", gif.substr(0, 321));
    EXPECT_FALSE(IsWholeMediaFile(dir.File("cut.tmp"), "pat01.gif"));
    EXPECT_FALSE(IsWholeMediaFile(dir.File("missing.tmp"), "pat01.gif"));
    EXPECT_FALSE(IsWholeMediaFile(dir.File("pat01.tmp"), "pat01.gif", 100)) << "larger than the bound";
}

TEST(Wholeness, RichTextIsWholeWhenItsGroupsClose)
{
    struct Case {
        const char* what;
        std::string doc;
        bool whole;
    };
    const std::string shipped = DataFile("host/news/default.rtf");
    const Case cases[] = {
        {"the test host's news", shipped, true},
        {"the same cut at 236 of its bytes", shipped.substr(0, 236), false},
        {"one byte short", shipped.substr(0, shipped.rfind('}')), false},
        {"nested groups", "{\\rtf1 {\\b bold {\\i both}} plain\\par}", true},
        {"a group left open", "{\\rtf1 {\\b bold {\\i both} plain\\par}", false},
        {"escaped braces and a backslash", "{\\rtf1 \\{ \\} \\\\ text}", true},
        {"an escaped brace is no close", "{\\rtf1 text\\}", false},
        {"binary data holding braces", "{\\rtf1 {\\*\\blip\\bin4 }}}}}}", true},
        {"the same, short of its last brace", "{\\rtf1 {\\*\\blip\\bin4 }}}}}", false},
        {"binary data cut short", "{\\rtf1 \\bin400 abc", false},
        {"line ends after the close", "{\\rtf1 text}\r\n", true},
        {"plain text has no groups", "Plain news, no markup", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RtfGroupsClosed(c.doc), c.whole) << c.what;
}
