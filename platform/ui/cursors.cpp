/*
 * Keeps a table of custom screen cursors by index and reads Windows cursor data into an image with
 * its hot spot. ScreenCursor gives the built-in indices their Qt shapes and looks up only other
 * indices in the table, falling back to the arrow. ReadCursorData decodes the first image as PNG
 * or as an uncompressed DIB with its AND mask; LoadCursorFromFile turns the result into a QCursor.
 */
#include "cursors.h"

#include "core/files.h"
#include "ui/controls.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <cstdint>
#include <map>

namespace {
std::map<int, QCursor>& Table()
{
    static std::map<int, QCursor> t;
    return t;
}

// Little-endian reads with no bounds check; callers check the length first.
uint32_t U16(const QByteArray& d, qsizetype at) { return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8; }
uint32_t U32(const QByteArray& d, qsizetype at) { return U16(d, at) | U16(d, at + 2) << 16; }

// Cursors are small; a larger one is no cursor file.
constexpr int kMaxCursorSide = 256;
}

QCursor ScreenCursor(int index)
{
    switch (index) {
    case crDefault:
    case crArrow: return QCursor(Qt::ArrowCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    default: break;
    }
    auto it = Table().find(index);
    return it == Table().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

void SetScreenCursor(int index, const QCursor& cursor) { Table()[index] = cursor; }
bool ScreenCursorLoaded(int index) { return Table().count(index) > 0; }
void ClearScreenCursors() { Table().clear(); }

bool ReadCursorFile(const String& fileName, QImage& image, int& hotX, int& hotY)
{
    const std::unique_ptr<QFile> f = OpenFileForReading(LocalPath(fileName));
    if (!f)
        return false;
    // At most 1 MiB is read; an image beyond that fails the offset check.
    return ReadCursorData(f->read(1 << 20), image, hotX, hotY);
}

bool ReadCursorData(const QByteArray& d, QImage& image, int& hotX, int& hotY)
{
    // 22 bytes is the 6-byte header plus one 16-byte directory entry; only the first entry is
    // used.
    if (d.size() < 22 || U16(d, 0) != 0 || U16(d, 2) != 2 || U16(d, 4) == 0)
        return false;
    int hx = int(U16(d, 6 + 4)), hy = int(U16(d, 6 + 6));
    uint32_t size = U32(d, 6 + 8), off = U32(d, 6 + 12);
    // Written as size > length - off so that off + size cannot wrap: off 10 with size 0xFFFFFFFF
    // is rejected.
    if (off >= uint32_t(d.size()) || size > uint32_t(d.size()) - off)
        return false;
    QByteArray img = d.mid(off, size);
    QImage out;
    if (img.startsWith("\x89PNG")) {
        // The size its header declares, before any memory is taken for the pixels.
        QBuffer buffer(&img);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize declared = reader.size();
        if (!declared.isValid() || declared.width() > kMaxCursorSide || declared.height() > kMaxCursorSide)
            return false;
        if (!reader.read(&out) || out.isNull() || out.width() > kMaxCursorSide || out.height() > kMaxCursorSide)
            return false;
    } else {
        // A DIB: header, palette, colour bits, then the 1-bit AND mask; the height counts both.
        if (img.size() < 40 || U32(img, 0) < 40)
            return false;
        int32_t w = int32_t(U32(img, 4)), h2 = int32_t(U32(img, 8));
        int bpp = int(U16(img, 14));
        // Offset 16 is the compression field; only 0, uncompressed, is accepted.
        if (w <= 0 || w > kMaxCursorSide || h2 <= 0 || h2 > 2 * kMaxCursorSide || U32(img, 16) != 0)
            return false;
        // The height counts colour rows and mask rows together; h2 of 1 gives h 0, which is
        // rejected.
        int h = h2 / 2;
        if (h <= 0 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32))
            return false;
        uint32_t colors = U32(img, 32);
        // A colour count of 0 means a full palette for 8 bits or fewer; deeper images have no
        // palette.
        if (colors == 0 && bpp <= 8)
            colors = 1u << bpp;
        if (bpp > 8)
            colors = 0;
        // The palette follows the header, whose own size is its first field, so longer headers are
        // skipped.
        qsizetype pal = U32(img, 0);
        qsizetype bits = pal + qsizetype(colors) * 4;
        // Rows are padded to 4 bytes: w 17 at 4 bpp is 68 bits, so 12 bytes; its mask row is 4
        // bytes.
        qsizetype stride = ((qsizetype(w) * bpp + 31) / 32) * 4;
        qsizetype maskStride = ((qsizetype(w) + 31) / 32) * 4;
        qsizetype mask = bits + stride * h;
        // Every palette, pixel and mask read below lies before this end.
        if (mask + maskStride * h > img.size())
            return false;
        out = QImage(w, h, QImage::Format_ARGB32);
        if (out.isNull())
            return false;
        for (int y = 0; y < h; ++y) {
            // DIB rows are stored bottom-up.
            qsizetype row = bits + stride * (h - 1 - y);
            qsizetype mrow = mask + maskStride * (h - 1 - y);
            for (int x = 0; x < w; ++x) {
                uint32_t argb;
                if (bpp <= 8) {
                    qsizetype bit = qsizetype(x) * bpp;
                    uint32_t v = uint8_t(img[row + bit / 8]);
                    // Pixels fill each byte from the high bit: at 4 bpp, x 3 is bit 12, so the low
                    // half of byte 1.
                    v = (v >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    // An index past the palette takes entry 0.
                    if (v >= colors)
                        v = 0;
                    qsizetype pe = pal + qsizetype(v) * 4;
                    // Palette entries are stored blue, green, red.
                    argb = 0xFF000000u | uint32_t(uint8_t(img[pe + 2])) << 16 |
                           uint32_t(uint8_t(img[pe + 1])) << 8 | uint8_t(img[pe]);
                } else {
                    qsizetype p = row + qsizetype(x) * (bpp / 8);
                    argb = uint32_t(uint8_t(img[p + 2])) << 16 | uint32_t(uint8_t(img[p + 1])) << 8 |
                           uint8_t(img[p]);
                    // Only 32-bit pixels keep their own alpha; the rest are opaque.
                    argb |= bpp == 32 ? uint32_t(uint8_t(img[p + 3])) << 24 : 0xFF000000u;
                }
                bool transparent = (uint8_t(img[mrow + x / 8]) >> (7 - x % 8)) & 1;
                // A set mask bit clears the pixel, except at 32 bpp, where alpha already decides.
                if (transparent && bpp != 32)
                    argb = 0;
                out.setPixel(x, y, argb);
            }
        }
    }
    // The outputs change only on success.
    image = out;
    hotX = hx;
    hotY = hy;
    return true;
}

bool LoadCursorFromFile(const String& fileName, QCursor& cursor)
{
    QImage img;
    int hx = 0, hy = 0;
    if (!ReadCursorFile(fileName, img, hx, hy))
        return false;
    cursor = QCursor(QPixmap::fromImage(img), hx, hy);
    return true;
}
