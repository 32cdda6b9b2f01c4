// Picture files of any content, as a fetched logo, pattern picture or skin may arrive: the first
// byte picks the format (JPEG, GIF, BMP, cursor), the rest is the file. Decoding either gives a
// picture within the size bounds or the picture error, never a fault, and never takes memory
// for more pixels than the bounds allow.
#include "core/exceptions.h"
#include "media/picture.h"
#include "ui/cursors.h"

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    static const char* const names[] = {"logo.jpg", "pat01.gif", "skin.bmp", "dab4.cur"};
    const int format = data[0] % 4;
    if (format == 3) {
        QImage image;
        int hx = -1, hy = -1;
        if (ReadCursorData(bytes, image, hx, hy) &&
            (image.isNull() || image.width() > 256 || image.height() > 256 || hx < 0 || hy < 0))
            std::abort();
        return 0;
    }
    try {
        const QImage image = DecodePictureData(bytes, names[format]);
        if (image.isNull() || image.width() > MaxPictureSide || image.height() > MaxPictureSide ||
            int64_t(image.width()) * image.height() > MaxPicturePixels)
            std::abort();
        // A still picture known from its bytes comes back the same without a second decode.
        const int64_t decoded = PicturesDecoded();
        if (DecodePictureData(bytes, names[format]).size() != image.size() ||
            (format != 1 && PicturesDecoded() != decoded))
            std::abort();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
