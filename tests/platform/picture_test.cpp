// Pictures by extension (GIF through Qt, JPEG through libjpeg, BMP) and cursor files.
#include "core/exceptions.h"
#include "media/picture.h"
#include "ui/cursors.h"

#include "tempdir.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A 1 x 1 white GIF.
const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
                    "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";

String Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes.toStdString();
}

QImage Red(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 0));
    return img;
}

// A 2 x 2 cursor with hot spot (1, 0): 32-bit colour, one AND mask.
String Cursor()
{
    String s;
    auto u16 = [&](int v) { s += char(v & 255); s += char(v >> 8 & 255); };
    auto u32 = [&](uint32_t v) { u16(int(v & 0xFFFF)); u16(int(v >> 16)); };
    u16(0); u16(2); u16(1);
    s += char(2); s += char(2); s += char(0); s += char(0);
    u16(1); u16(0);
    const uint32_t dib = 40 + 2 * 2 * 4 + 2 * 4;
    u32(dib); u32(22);
    u32(40); u32(2); u32(4); u16(1); u16(32); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    for (int i = 0; i < 4; ++i) { s += char(0); s += char(0); s += char(255); s += char(255); }
    for (int i = 0; i < 2; ++i) u32(0);
    return s;
}
}

TEST(Picture, LoadsByExtensionWhateverTheCase)
{
    ScopedTempDir dir;
    dir.Write("a.gif", String(kGif, sizeof kGif - 1));
    dir.Write("b.jpg", Encoded(Red(8, 4), "JPG"));
    dir.Write("c.JPEG", Encoded(Red(3, 5), "JPG"));
    dir.Write("d.bmp", Encoded(Red(6, 2), "BMP"));
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {{"a.gif", 1, 1}, {"B.JPG", 8, 4}, {"c.jpeg", 3, 5}, {"D.bmp", 6, 2}};
    for (const Case& c : cases) {
        TPicture p;
        p.LoadFromFile(c.name);
        EXPECT_EQ(p.Width(), c.w) << c.name;
        EXPECT_EQ(p.Height(), c.h) << c.name;
    }
    TPicture jpg;
    jpg.LoadFromFile("b.jpg");
    QColor px = jpg.CurrentFrame().pixelColor(4, 2);
    EXPECT_GT(px.red(), 200);
    EXPECT_LT(px.green(), 60);
}

TEST(Picture, BadFilesRaiseAndKeepThePicture)
{
    ScopedTempDir dir;
    dir.Write("good.bmp", Encoded(Red(6, 2), "BMP"));
    dir.Write("bad.jpg", "not a jpeg at all");
    dir.Write("cut.jpg", Encoded(Red(64, 64), "JPG").substr(0, 40));
    dir.Write("bad.gif", "GIF89a broken");
    dir.Write("pic.png", Encoded(Red(2, 2), "PNG"));
    TPicture p;
    p.LoadFromFile("good.bmp");
    EXPECT_THROW(p.LoadFromFile("missing.gif"), EFOpenError);
    EXPECT_THROW(p.LoadFromFile("bad.jpg"), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromFile("cut.jpg"), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromFile("bad.gif"), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromFile("pic.png"), EInvalidGraphic);
    EXPECT_EQ(p.Width(), 6);
    EXPECT_EQ(p.FileName(), "good.bmp");
}

// A file received under another name is judged as the picture it is to become: the format is
// the one its final name's extension says.
TEST(Picture, AFileIsAPictureOnlyInTheFormatItsNameSays)
{
    ScopedTempDir dir;
    dir.Write("gif.tmp", String(kGif, sizeof kGif - 1));
    dir.Write("jpg.tmp", Encoded(Red(8, 4), "JPG"));
    dir.Write("page.tmp", "<html><body>Sign in to continue</body></html>");
    dir.Write("cut.tmp", Encoded(Red(64, 64), "JPG").substr(0, 40));
    struct Case {
        const char* file;
        const char* asName;
        bool picture;
    } cases[] = {
        {"gif.tmp", "pat01.gif", true}, {"jpg.tmp", "ad2.JPG", true}, {"jpg.tmp", "ad2.jpeg", true},
        {"page.tmp", "pat01.gif", false}, {"page.tmp", "ad2.jpg", false}, {"cut.tmp", "ad2.jpg", false},
        {"gif.tmp", "pat01.wav", false}, {"gif.tmp", "pat01", false}, {"missing.tmp", "pat01.gif", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPictureFile(c.file, c.asName), c.picture) << c.file << " as " << c.asName;
}

TEST(CursorFile, ReadsHotSpotAndPixels)
{
    ScopedTempDir dir;
    dir.Write("dab4.cur", Cursor());
    QImage img;
    int hx = -1, hy = -1;
    ASSERT_TRUE(ReadCursorFile("DAB4.CUR", img, hx, hy));
    EXPECT_EQ(img.width(), 2);
    EXPECT_EQ(img.height(), 2);
    EXPECT_EQ(hx, 1);
    EXPECT_EQ(hy, 0);
    EXPECT_EQ(QColor::fromRgba(img.pixel(0, 0)).red(), 255);
}

TEST(CursorFile, MalformedFilesAreRefused)
{
    ScopedTempDir dir;
    String good = Cursor();
    const String cases[] = {"", "xx", good.substr(0, 30), good.substr(0, 70), String(good).replace(2, 1, "\x01")};
    int i = 0;
    for (const String& c : cases) {
        dir.Write("c.cur", c);
        QImage img;
        int hx = 0, hy = 0;
        EXPECT_FALSE(ReadCursorFile("c.cur", img, hx, hy)) << "case " << i++;
    }
    QCursor cur;
    EXPECT_FALSE(LoadCursorFromFile("missing.cur", cur));
}

TEST(Picture, AFileLoadedAgainGivesItsPictureAndAChangedFileItsNewOne)
{
    ScopedTempDir dir;
    QImage blue(3, 2, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    dir.Write("a.bmp", Encoded(Red(3, 2), "BMP"));
    dir.Write("b.bmp", Encoded(Red(3, 2), "BMP"));   // the same bytes under another name
    TPicture first, second, third;
    first.LoadFromFile("a.bmp");
    second.LoadFromFile("b.bmp");
    EXPECT_EQ(second.CurrentFrame().pixel(0, 0), QColor(255, 0, 0).rgb());
    EXPECT_EQ(second.Width(), 3);
    // Rewritten in place at once with bytes of the same length: the new picture, not the kept one.
    dir.Write("a.bmp", Encoded(blue, "BMP"));
    third.LoadFromFile("a.bmp");
    EXPECT_EQ(third.CurrentFrame().pixel(0, 0), QColor(0, 0, 255).rgb());
    EXPECT_EQ(first.CurrentFrame().pixel(0, 0), QColor(255, 0, 0).rgb());   // loaded before: unchanged
    // The same bytes read as another format are decoded as that format: a bitmap named .gif fails.
    dir.Write("c.gif", Encoded(Red(3, 2), "BMP"));
    TPicture wrong;
    EXPECT_THROW(wrong.LoadFromFile("c.gif"), EInvalidGraphic);
    // A damaged file is never served from what was decoded before.
    String damaged = Encoded(blue, "BMP");
    damaged.resize(10);
    dir.Write("a.bmp", damaged);
    EXPECT_THROW(third.LoadFromFile("a.bmp"), EInvalidGraphic);
}

// A picture of a window not yet on the screen is read at once and decoded when first asked for:
// whatever asks gets the picture, and decoding happens then and only once.
TEST(Picture, APictureLoadedWhenNeededIsDecodedWhenFirstAskedFor)
{
    ScopedTempDir dir;
    struct Case {
        const char* ask;
        std::function<bool(const TPicture&)> sees;   // what the asker sees of a 7 x h red picture
    } cases[] = {
        {"Width", [](const TPicture& p) { return p.Width() == 7; }},
        {"Height", [](const TPicture& p) { return p.Height() > 0; }},
        {"Empty", [](const TPicture& p) { return !p.Empty(); }},
        {"CurrentFrame", [](const TPicture& p) { return p.CurrentFrame().pixel(6, 0) == QColor(255, 0, 0).rgb(); }},
        {"Animated", [](const TPicture& p) { return !p.Animated() && p.Width() == 7; }},
        {"Assign", [](const TPicture& p) {
             TPicture copy;
             copy.Assign(p);
             return copy.Width() == 7 && copy.FileName() == p.FileName();
         }},
    };
    int h = 1;
    for (const Case& c : cases) {
        // A size of its own each time, so that no picture decoded before stands in for it.
        const String name = String(c.ask) + ".bmp";
        dir.Write(name, Encoded(Red(7, h++), "BMP"));
        TPicture p;
        const int64_t before = PicturesDecoded();
        p.LoadWhenNeeded(name);
        EXPECT_EQ(PicturesDecoded(), before) << c.ask;
        EXPECT_EQ(p.FileName(), name);
        EXPECT_TRUE(c.sees(p)) << c.ask;
        EXPECT_EQ(PicturesDecoded(), before + 1) << c.ask;
        EXPECT_EQ(p.Width(), 7) << c.ask;
        EXPECT_EQ(PicturesDecoded(), before + 1) << c.ask << ": decoded once";
    }
}

TEST(Picture, ALoadWhenNeededRaisesAtOnceWhatItCanTellAndLeavesABrokenPictureEmpty)
{
    ScopedTempDir dir;
    dir.Write("good.bmp", Encoded(Red(6, 2), "BMP"));
    dir.Write("pic.png", Encoded(Red(2, 2), "PNG"));
    dir.Write("bad.gif", "GIF89a broken");
    dir.Write("empty.jpg", "");
    TPicture p;
    p.LoadFromFile("good.bmp");
    EXPECT_THROW(p.LoadWhenNeeded("missing.gif"), EFOpenError);
    EXPECT_THROW(p.LoadWhenNeeded("pic.png"), EInvalidGraphic);
    EXPECT_EQ(p.Width(), 6);   // kept, as after a load that fails
    EXPECT_EQ(p.FileName(), "good.bmp");
    for (const char* broken : {"bad.gif", "empty.jpg"}) {
        TPicture q;
        q.LoadFromFile("good.bmp");
        EXPECT_NO_THROW(q.LoadWhenNeeded(broken)) << broken;
        EXPECT_TRUE(q.Empty()) << broken;
        EXPECT_EQ(q.Width(), 0) << broken;
        EXPECT_TRUE(q.CurrentFrame().isNull()) << broken;
        // A later load is a load as any other.
        q.LoadFromFile("good.bmp");
        EXPECT_EQ(q.Width(), 6) << broken;
    }
    // A load that is not yet decoded is replaced by the next load or a clear.
    TPicture r;
    r.LoadWhenNeeded("bad.gif");
    r.LoadFromFile("good.bmp");
    EXPECT_EQ(r.Width(), 6);
    r.LoadWhenNeeded("good.bmp");
    r.Clear();
    EXPECT_TRUE(r.Empty());
    EXPECT_EQ(r.FileName(), "");
}
