// Pictures whose headers declare more pixels than any window shows are refused from the header,
// before memory is taken for them, in every format; pictures within the bounds still load.
#include "core/exceptions.h"
#include "core/files.h"
#include "media/picture.h"
#include "ui/cursors.h"

#include "tempdir.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {
QByteArray Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

QImage Filled(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 255));
    return img;
}

void Put16(QByteArray& d, int at, int v, bool bigEndian)
{
    d[at + (bigEndian ? 1 : 0)] = char(v & 0xFF);
    d[at + (bigEndian ? 0 : 1)] = char(v >> 8 & 0xFF);
}

void Put32(QByteArray& d, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char(v >> (8 * i) & 0xFF);
}

// A small JPEG whose frame header says width x height.
QByteArray JpegDeclaring(int width, int height)
{
    QByteArray d = Encoded(Filled(16, 16), "JPG");
    for (int i = 2; i + 9 < d.size();) {
        const uint8_t marker = uint8_t(d[i + 1]);
        const int length = uint8_t(d[i + 2]) << 8 | uint8_t(d[i + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            Put16(d, i + 5, height, true);
            Put16(d, i + 7, width, true);
            return d;
        }
        i += 2 + length;
    }
    return QByteArray();
}

QByteArray GifDeclaring(int width, int height)
{
    QByteArray d = Encoded(Filled(4, 4), "GIF");
    if (d.isEmpty()) {
        // a 1 x 1 GIF, for a toolkit that writes none
        d = QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
            35);
    }
    Put16(d, 6, width, false);
    Put16(d, 8, height, false);
    return d;
}

QByteArray BmpDeclaring(int width, int height)
{
    QByteArray d = Encoded(Filled(4, 4), "BMP");
    Put32(d, 18, uint32_t(width));
    Put32(d, 22, uint32_t(height));
    return d;
}

// A cursor file around a PNG image that declares width x height.
QByteArray CursorWithPng(int width, int height)
{
    QByteArray png = Encoded(Filled(4, 4), "PNG");
    // IHDR: 8 bytes of signature, 4 of length, 4 of type, then width and height big-endian.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(uint32_t(width) >> (24 - 8 * i) & 0xFF);
        png[20 + i] = char(uint32_t(height) >> (24 - 8 * i) & 0xFF);
    }
    QByteArray d(22, '\0');
    Put16(d, 2, 2, false);
    Put16(d, 4, 1, false);
    Put32(d, 6 + 8, uint32_t(png.size()));
    Put32(d, 6 + 12, 22);
    return d + png;
}

// A whole two-colour BMP of width x height (a row of 1-bit pixels per line).
QByteArray MonoBmp(int width, int height)
{
    const int row = (width + 31) / 32 * 4;
    const int offset = 14 + 40 + 8;
    QByteArray d(offset + row * height, '\0');
    d[0] = 'B';
    d[1] = 'M';
    Put32(d, 2, uint32_t(d.size()));
    Put32(d, 10, uint32_t(offset));
    Put32(d, 14, 40);
    Put32(d, 18, uint32_t(width));
    Put32(d, 22, uint32_t(height));
    Put16(d, 26, 1, false);
    Put16(d, 28, 1, false);
    Put32(d, 34, uint32_t(row * height));
    Put32(d, 46, 2);
    Put32(d, 58, 0x00FFFFFF);   // the second colour: white
    for (int y = 0; y < height; y += 2)
        std::fill(d.begin() + offset + y * row, d.begin() + offset + (y + 1) * row, char(0xAA));
    return d;
}

String Text(const QByteArray& d) { return String(d.constData(), size_t(d.size())); }
}

// The headers of every format say 16384 x 16384 in a few hundred bytes: each is refused with a
// picture error that names the size; pictures of each format within the bounds load.
TEST(PictureSize, HeadersDeclaringTooManyPixelsAreRefused)
{
    ScopedTempDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    } bombs[] = {
        {"bomb.jpg", JpegDeclaring(16384, 16384)},
        {"wide.jpeg", JpegDeclaring(65000, 300)},
        {"bomb.gif", GifDeclaring(16384, 16384)},
        {"bomb.bmp", BmpDeclaring(16384, 16384)},
        {"tall.bmp", BmpDeclaring(2, 40000)},
    };
    for (const Case& c : bombs) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        dir.Write(c.name, Text(c.bytes));
        TPicture p;
        try {
            p.LoadFromFile(c.name);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find("too large"), std::string::npos) << e.Message();
        }
        EXPECT_TRUE(p.Empty());
        EXPECT_FALSE(IsPictureFile(c.name, c.name));
    }
    dir.Write("bomb.cur", Text(CursorWithPng(16384, 16384)));
    QImage cursor;
    int hx = 0, hy = 0;
    EXPECT_FALSE(ReadCursorFile("bomb.cur", cursor, hx, hy));

    struct Good {
        const char* name;
        QByteArray bytes;
        int w, h;
    } good[] = {
        {"big.jpg", Encoded(Filled(1600, 1200), "JPG"), 1600, 1200},
        {"big.bmp", Encoded(Filled(2000, 900), "BMP"), 2000, 900},
        {"banner.gif", Encoded(Filled(3000, 60), "GIF"), 3000, 60},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.name);
        if (g.bytes.isEmpty())
            continue;   // no GIF writer in this toolkit build
        dir.Write(g.name, Text(g.bytes));
        TPicture p;
        p.LoadFromFile(g.name);
        EXPECT_EQ(p.Width(), g.w);
        EXPECT_EQ(p.Height(), g.h);
    }
    dir.Write("small.cur", Text(CursorWithPng(4, 4)));
    ASSERT_TRUE(ReadCursorFile("small.cur", cursor, hx, hy));
    EXPECT_EQ(cursor.width(), 4);
}

// The pixel budget at its edge: a picture of exactly the budget (4096 x 4096 pixels) loads in
// each format, one with a row more is refused from its header.
TEST(PictureSize, ThePixelBudgetHoldsAtItsEdge)
{
    const int width = 4096;
    const int height = 4096;
    ScopedTempDir dir;
    struct Case {
        const char* name;
        QByteArray atBudget;
        QByteArray rowPast;
    } cases[] = {
        {"edge.jpg", Encoded(Filled(width, height), "JPG"), JpegDeclaring(width, height + 1)},
        // A small frame on a logical screen of the budget: the reader makes every frame that size.
        {"edge.gif", GifDeclaring(width, height), GifDeclaring(width, height + 1)},
        {"edge.bmp", MonoBmp(width, height), BmpDeclaring(width, height + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.atBudget.isEmpty());
        ASSERT_FALSE(c.rowPast.isEmpty());
        dir.Write(c.name, Text(c.atBudget));
        {
            TPicture p;
            p.LoadFromFile(c.name);
            EXPECT_EQ(p.Width(), width);
            EXPECT_EQ(p.Height(), height);
        }
        dir.Write(c.name, Text(c.rowPast));
        TPicture p;
        try {
            p.LoadFromFile(c.name);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Picture \"" + String(c.name) + "\" is too large: " + IntToStr(width) + " x " +
                IntToStr(height + 1) + " pixels");
        }
        EXPECT_TRUE(p.Empty());
    }
}

// The refusal needs no memory for the pixels: in a child process whose address space allows
// only a little more than it holds, the bomb is still refused with the picture error.
TEST(PictureSize, TheBombIsRefusedUnderASmallAddressSpace)
{
    const QByteArray bomb = JpegDeclaring(16384, 16384);
    ASSERT_FALSE(bomb.isEmpty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        long pages = 0;
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
        rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
#endif
        try {
            DecodePictureData(bomb, "logo.jpg");
            _exit(1);
        } catch (const EInvalidGraphic& e) {
            _exit(e.Message() == "Picture \"logo.jpg\" is too large: 16384 x 16384 pixels" ? 0 : 2);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A picture that is checked and then loaded (as the file fetcher does with an arrived file,
// which it renames in between) is decoded once.
TEST(PictureSize, ACheckedPictureIsDecodedOnceForItsControl)
{
    ScopedTempDir dir;
    struct Case {
        const char* temp;
        const char* name;
        QByteArray bytes;
        int width;
    } cases[] = {
        {"ad1.tmp", "ad1.jpg", Encoded(Filled(640, 480), "JPG"), 640},
        {"ad2.tmp", "ad2.bmp", Encoded(Filled(320, 200), "BMP"), 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.temp, Text(c.bytes));
        const int64_t before = PicturesDecoded();
        ASSERT_TRUE(IsPictureFile(c.temp, c.name));
        ASSERT_TRUE(RenameFile(c.temp, c.name));
        TPicture p;
        p.LoadFromFile(c.name);
        EXPECT_EQ(p.Width(), c.width);
        EXPECT_EQ(PicturesDecoded() - before, 1);
    }
}
