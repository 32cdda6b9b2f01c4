// The pictures, sounds and cursor that ship beside the program, and the files the test host
// serves: every name the client asks for is there and loads through the platform's readers.
#include "core/files.h"
#include "media/mediaplayer.h"
#include "media/picture.h"
#include "ui/cursors.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// data/ of the source tree.
String DataFolder() { return PL_DATA_DIR; }

String Data(const String& name) { return DataFolder() + "/" + name; }

// Maps a ball number in 1..75 to its column letter by bands of fifteen: 1–15 give B, 16–30 give I,
// and so on. For example, 31 gives (31-1)/15 = 2, which is 'N', and 75 gives 74/15 = 4, which is
// 'O'.
String BallLetter(int n) { return String(1, "BINGO"[(n - 1) / 15]); }

void ExpectSound(const String& path)
{
    SCOPED_TRACE(path);
    TMediaPlayer p;
    p.FileName = path;
    // A throw ends only this helper, so the length checks below are skipped for that file. The
    // player's error text is printed beside the failure.
    ASSERT_NO_THROW(p.Open()) << p.ErrorMessage();
    EXPECT_GT(p.Length(), 0);
    EXPECT_LT(p.Length(), 4000) << "the sounds are short clips";
}

// A width of 0 skips the size check altogether. The height is compared only when a width is given.
void ExpectPicture(const String& path, int width = 0, int height = 0)
{
    SCOPED_TRACE(path);
    TPicture pic;
    ASSERT_NO_THROW(pic.LoadFromFile(path));
    EXPECT_FALSE(pic.Empty());
    if (width) {
        EXPECT_EQ(pic.Width(), width);
        EXPECT_EQ(pic.Height(), height);
    }
}

TEST(ShippedData, TheDefaultCallerHasBothPartsOfEveryCall)
{
    for (int n = 1; n <= 75; ++n) {
        // Each ball has two clips. Ball 7, for example, needs sounds\B7.wav and sounds\B7a.wav.
        String call = "sounds\\" + BallLetter(n) + IntToStr(n);
        ExpectSound(Data(call + ".wav"));
        ExpectSound(Data(call + "a.wav"));
    }
}

TEST(ShippedData, TheAnnouncerAndTheGameSoundsArePresent)
{
    for (const char* name : {"welcome", "lastcall", "nosales", "saleson", "starting", "loginok",
             "nextgameis", "reconnect", "bingo", "click", "yesbingo", "nobingo", "null"})
        ExpectSound(Data("sounds\\" + String(name) + ".wav"));
    // The client asks for two of them in other spellings.
    ExpectSound(Data("sounds\\Welcome.wav"));
    ExpectSound(Data("sounds\\Bingo.wav"));
}

TEST(ShippedData, NullIsSilence)
{
    QFile f(QString::fromStdString(Data("sounds/null.wav")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 44);
    // Finds the first "data" chunk tag. It must lie past position 0, where the file's RIFF header
    // stands, so a file without the tag fails here.
    int data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    // Builds the chunk's 32-bit little-endian length from the four bytes after the tag. For
    // example, the bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    int length = int(byte(data + 4) | byte(data + 5) << 8 | byte(data + 6) << 16 | byte(data + 7) << 24);
    ASSERT_GT(length, 0);
    // The loop below reads the whole declared length, so that length must end within the file.
    ASSERT_LE(data + 8 + length, bytes.size());
    for (int i = data + 8; i < data + 8 + length; ++i)
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), 128) << "8-bit silence at byte " << i;
}

TEST(ShippedData, ThePicturesLoadInTheSizesOfTheirPlaces)
{
    ExpectPicture(Data("logo.gif"), 190, 85);
    ExpectPicture(Data("bingo.gif"), 191, 91);
    ExpectPicture(Data("winnerbox.gif"), 349, 272);
    ExpectPicture(Data("thanks.gif"), 64, 64);
    ExpectPicture(Data("grid.gif"), 60, 60);
    ExpectPicture(Data("NAgrid.gif"), 60, 60);
    ExpectPicture(Data("bde.gif"), 127, 100);
    for (const char* ball : {"bdblu", "bdred", "bdbla", "bdgre", "bdyel"}) {
        ExpectPicture(Data(String(ball) + ".gif"), 127, 100);
        ExpectPicture(Data(String(ball) + "a.gif"), 127, 100);
    }
}

TEST(ShippedData, EverySkinHasItsBitmapsAndArrows)
{
    for (const char* bmp : {"default", "logo", "planks", "blue", "splash1", "green", "green6", "black",
             "skish", "sidewalk", "stucco", "Linnen", "Reflect", "wall", "water", "bump2", "corn"})
        ExpectPicture(Data("skins\\" + String(bmp) + ".bmp"));
    for (const char* arrow : {"maroonarrow", "tealarrow", "redarrow", "silverarrow", "Silverarrow",
             "navyarrow", "olivearrow", "greenarrow"}) {
        ExpectPicture(Data("skins\\" + String(arrow) + "1.gif"));
        ExpectPicture(Data("skins\\" + String(arrow) + "2.gif"));
    }
}

TEST(ShippedData, TheDaubingCursorIsAWindowsCursorWithItsHotSpotInTheMiddle)
{
    QFile f(QString::fromStdString(Data("dab4.cur")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray head = f.read(6);
    EXPECT_EQ(head, QByteArray("\0\0\2\0\1\0", 6)) << "cursor type 2, one image";
    QImage image;
    int hotX = -1, hotY = -1;
    // The hot spot starts at -1, so a reader that fills the image but leaves the hot spot unset
    // fails the checks below.
    ASSERT_TRUE(ReadCursorFile(Data("dab4.cur"), image, hotX, hotY));
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 32);
    EXPECT_EQ(hotX, 16);
    EXPECT_EQ(hotY, 16);
    // An opaque middle pixel shows the image is not blank, while the transparent corner shows the
    // mask was applied.
    EXPECT_GT(qAlpha(image.pixel(16, 16)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are transparent";
}

TEST(ShippedData, TheTestHostHasAPictureAGridAndASoundForEachPattern)
{
    QFile table(QString::fromStdString(Data("host/patterns.txt")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int patterns = 0;
    while (!table.atEnd()) {
        // Lines are read as Latin-1 and trimmed, which drops the line break. Blank lines and lines
        // starting with '#' are skipped.
        QString line = QString::fromLatin1(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Each row holds four fields split on runs of spaces: a code, a 60×60 picture, a 191×91
        // picture and a sound.
        QStringList f = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        String code = f[0].toStdString();
        ASSERT_EQ(code.size(), 9u);
        // The last two characters of the nine-character code name the files. A code ending in "07"
        // must list images/pat07.gif and sounds/pat07.wav.
        String id = code.substr(7, 2);
        EXPECT_EQ(f[1].toStdString(), "images/pat" + id + ".gif");
        EXPECT_EQ(f[3].toStdString(), "sounds/pat" + id + ".wav");
        ExpectPicture(Data("host/" + f[1].toStdString()), 60, 60);
        // The third field follows no naming rule and is checked only for its size.
        ExpectPicture(Data("host/" + f[2].toStdString()), 191, 91);
        ExpectSound(Data("host/" + f[3].toStdString()));
        ++patterns;
    }
    // At least three rows are required, so an empty or all-comment table fails here.
    EXPECT_GE(patterns, 3);
    ExpectPicture(Data("host/images/adspace2.gif"), 190, 85);
    ExpectPicture(Data("host/images/winners.gif"), 349, 272);
    ExpectPicture(Data("host/images/ad2.jpg"), 190, 85);
    QFile news(QString::fromStdString(Data("host/news/default.rtf")));
    ASSERT_TRUE(news.open(QIODevice::ReadOnly));
    // The news file is only checked for its opening RTF group; its contents are not parsed here.
    EXPECT_TRUE(news.readAll().startsWith("{\\rtf1"));
}

}  // namespace
