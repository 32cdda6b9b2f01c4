#include "picture.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <csetjmp>
#include <cstdio>
#include <deque>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}
}

QImage LoadJpegFile(const String& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw EFOpenError("Cannot open file \"" + path + "\"");
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
    // Everything that must survive a longjmp lives outside this frame's automatic variables.
    auto image = std::make_unique<QImage>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        throw EInvalidGraphic(String("JPEG error: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width == 0 || cinfo.output_height == 0 ||
        cinfo.output_width > 16384 || cinfo.output_height > 16384) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        throw EInvalidGraphic("JPEG error: unsupported picture");
    }
    *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return image->convertToFormat(QImage::Format_RGB32);
}

namespace {
// The still pictures decoded last, with the bytes they came from. Several controls load the same
// file (a skin's bitmap tiles three panels) and decoding is the dear part of loading, so a file
// whose bytes are the same as before gives the same picture without being decoded again.
struct Decoded {
    QByteArray bytes;
    const char* format;
    QImage image;
};
std::deque<Decoded>& DecodedPictures()
{
    static std::deque<Decoded> pictures;
    return pictures;
}
constexpr size_t kKeptPictures = 8;
constexpr qsizetype kLargestKept = 1 << 20;

bool DecodedBefore(const QByteArray& bytes, const char* format, QImage& image)
{
    for (const Decoded& d : DecodedPictures())
        if (d.format == format && d.bytes == bytes) {
            image = d.image;
            return true;
        }
    return false;
}

void KeepDecoded(const QByteArray& bytes, const char* format, const QImage& image)
{
    if (bytes.size() > kLargestKept)
        return;
    auto& pictures = DecodedPictures();
    pictures.push_front({bytes, format, image});
    if (pictures.size() > kKeptPictures)
        pictures.pop_back();
}

// The first (or only) picture of the file at path, read in the format that asName's extension
// names; raises EFOpenError or EInvalidGraphic. animated tells whether a GIF holds more frames.
QImage DecodePicture(const String& path, const String& asName, bool& animated)
{
    animated = false;
    if (!FileExists(path))
        throw EFOpenError("Cannot open file \"" + asName + "\". No such file or directory");
    const String ext = LowerCase(ExtractFileExt(asName));
    if (ext == ".jpg" || ext == ".jpeg")
        return LoadJpegFile(path);
    if (ext != ".gif" && ext != ".bmp")
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError("Cannot open file \"" + asName + "\". " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    file.close();
    const char* format = ext == ".gif" ? "gif" : "bmp";
    QImage img;
    if (DecodedBefore(bytes, format, img))
        return img;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.read(&img) || img.isNull())
        throw EInvalidGraphic("Cannot load picture \"" + asName + "\": " + reader.errorString().toStdString());
    animated = ext == ".gif" && reader.imageCount() > 1;
    if (!animated)
        KeepDecoded(bytes, format, img);
    return img;
}
}

bool IsPictureFile(const String& fileName, const String& asName)
{
    try {
        bool animated = false;
        DecodePicture(LocalPath(fileName), asName, animated);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const String& fileName)
{
    const String path = LocalPath(fileName);
    bool animated = false;
    QImage img = DecodePicture(path, fileName, animated);
    if (animated) {
        image_ = img;
        fileName_ = fileName;
        StartMovie(path);
        return;
    }
    movie_.reset();
    image_ = img;
    fileName_ = fileName;
}

void TPicture::StartMovie(const String& path)
{
    movie_ = std::make_unique<QMovie>(QString::fromLocal8Bit(path.c_str()), "gif");
    QObject::connect(movie_.get(), &QMovie::frameChanged, [this](int) {
        if (OnChange)
            OnChange();
    });
    movie_->start();
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return;
    if (other.movie_) {
        image_ = other.image_;
        fileName_ = other.fileName_;
        StartMovie(LocalPath(other.fileName_));
    } else {
        movie_.reset();
        image_ = other.image_;
        fileName_ = other.fileName_;
    }
    if (OnChange)
        OnChange();
}

void TPicture::Clear()
{
    movie_.reset();
    image_ = QImage();
    fileName_.clear();
}

void TPicture::SetImage(const QImage& img)
{
    movie_.reset();
    image_ = img;
}

bool TPicture::Empty() const { return image_.isNull(); }
int TPicture::Width() const { return image_.width(); }
int TPicture::Height() const { return image_.height(); }

QImage TPicture::CurrentFrame() const
{
    if (movie_) {
        QImage f = movie_->currentImage();
        if (!f.isNull())
            return f;
    }
    return image_;
}
