#include "picture.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <algorithm>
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

constexpr int kMaxJpegScans = 500;

void CheckJpegScans(j_common_ptr cinfo)
{
    // A progressive file can repeat tiny scans without end, each one a pass over the picture.
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(err->jump, 1);
    }
}

// Why a picture of this size is not decoded; empty when it may be.
String SizeRefusal(int64_t width, int64_t height, const String& name)
{
    if (width <= 0 || height <= 0)
        return "Cannot load picture \"" + name + "\": it has no pixels";
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
        return "Picture \"" + name + "\" is too large: " + IntToStr(int(std::min<int64_t>(width, 1 << 30))) +
            " x " + IntToStr(int(std::min<int64_t>(height, 1 << 30))) + " pixels";
    return String();
}

int64_t g_decoded = 0;
}

void CheckPictureSize(int64_t width, int64_t height, const String& name)
{
    const String refusal = SizeRefusal(width, height, name);
    if (!refusal.empty())
        throw EInvalidGraphic(refusal);
}

int64_t PicturesDecoded() { return g_decoded; }

QImage DecodeJpeg(const QByteArray& bytes, const String& name)
{
    ++g_decoded;
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
    err.message[0] = 0;
    // Everything that must survive a longjmp lives outside this frame's automatic variables.
    auto image = std::make_unique<QImage>();
    auto refusal = std::make_unique<String>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (!refusal->empty())
            throw EInvalidGraphic(*refusal);
        throw EInvalidGraphic(String("JPEG error: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = CheckJpegScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The size the header declares, before the library takes any memory for the pixels.
    *refusal = SizeRefusal(cinfo.image_width, cinfo.image_height, name);
    if (!refusal->empty())
        std::longjmp(err.jump, 1);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width == 0 || cinfo.output_height == 0 ||
        cinfo.output_width > cinfo.image_width || cinfo.output_height > cinfo.image_height) {
        *refusal = "JPEG error: unsupported picture";
        std::longjmp(err.jump, 1);
    }
    *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        *refusal = "Not enough memory for picture \"" + name + "\"";
        std::longjmp(err.jump, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage out = image->convertToFormat(QImage::Format_RGB32);
    if (out.isNull())
        throw EInvalidGraphic("Not enough memory for picture \"" + name + "\"");
    return out;
}

QImage LoadJpegFile(const String& path) { return DecodeJpeg(ReadPictureBytes(path, path), path); }

QByteArray ReadPictureBytes(const String& path, const String& name)
{
    String why;
    const std::unique_ptr<QFile> file = OpenFileForReading(path, &why);
    if (!file)
        throw EFOpenError("Cannot open file \"" + name + "\". " + why);
    if (file->size() > MaxPictureFileBytes)
        throw EInvalidGraphic("Picture \"" + name + "\" is too large: " + IntToStr(int(file->size() >> 20)) + " MB");
    return file->readAll();
}

namespace {
// Every picture reader of the toolkit (still pictures, animations, cursors) allocates no more
// than the largest picture allowed.
void LimitToolkitReaders()
{
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int((MaxPicturePixels * 4 >> 20) + 16));
        return true;
    }();
    (void)limited;
}

// The still pictures decoded last, known by a digest of the bytes they came from. Several
// controls load the same file (a skin's bitmap tiles three panels), and the fetcher's check of
// an arrived file decodes the picture that its control then shows: decoding is the dear part of
// loading, so bytes that are the same as before give the same picture without a second decode.
struct Decoded {
    QByteArray digest;
    const char* format;
    QImage image;
};
std::deque<Decoded>& DecodedPictures()
{
    static std::deque<Decoded> pictures;
    return pictures;
}
constexpr size_t kKeptPictures = 8;

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

bool DecodedBefore(const QByteArray& digest, const char* format, QImage& image)
{
    for (const Decoded& d : DecodedPictures())
        if (d.format == format && d.digest == digest) {
            image = d.image;
            return true;
        }
    return false;
}

// Keeps the picture, with the others up to kKeptPictures and the pixel budget in all.
void KeepDecoded(const QByteArray& digest, const char* format, const QImage& image)
{
    auto& pictures = DecodedPictures();
    pictures.push_front({digest, format, image});
    int64_t pixels = 0;
    size_t kept = 0;
    for (const Decoded& d : pictures) {
        pixels += int64_t(d.image.width()) * d.image.height();
        if (kept == kKeptPictures || (kept > 0 && pixels > MaxPicturePixels))
            break;
        ++kept;
    }
    pictures.resize(kept);
}

uint32_t Le16(const QByteArray& d, int at) { return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8; }

// The first (or only) picture of bytes, read in the format that asName's extension names;
// raises EInvalidGraphic. animated tells whether a GIF holds more frames.
QImage DecodeData(const QByteArray& bytes, const String& asName, bool& animated)
{
    animated = false;
    LimitToolkitReaders();
    const String ext = LowerCase(ExtractFileExt(asName));
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    if (!jpeg && ext != ".gif" && ext != ".bmp")
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    const char* format = jpeg ? "jpg" : ext == ".gif" ? "gif" : "bmp";
    const QByteArray digest = Digest(bytes);
    QImage img;
    if (DecodedBefore(digest, format, img))
        return img;
    if (jpeg) {
        img = DecodeJpeg(bytes, asName);
        KeepDecoded(digest, format, img);
        return img;
    }
    // The logical screen of a GIF is the size of every frame the reader makes.
    if (ext == ".gif" && bytes.size() >= 10 && bytes.startsWith("GIF"))
        CheckPictureSize(Le16(bytes, 6), Le16(bytes, 8), asName);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    ++g_decoded;
    const QSize declared = reader.size();
    if (declared.isValid())
        CheckPictureSize(declared.width(), declared.height(), asName);
    if (!reader.read(&img) || img.isNull())
        throw EInvalidGraphic("Cannot load picture \"" + asName + "\": " + reader.errorString().toStdString());
    CheckPictureSize(img.width(), img.height(), asName);
    animated = ext == ".gif" && reader.imageCount() > 1;
    if (!animated)
        KeepDecoded(digest, format, img);
    return img;
}

QImage DecodePicture(const String& path, const String& asName, bool& animated)
{
    animated = false;
    if (!FileExists(path))
        throw EFOpenError("Cannot open file \"" + asName + "\". No such file or directory");
    const String ext = LowerCase(ExtractFileExt(asName));
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".gif" && ext != ".bmp")
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    return DecodeData(ReadPictureBytes(path, asName), asName, animated);
}
}

QImage DecodePictureData(const QByteArray& bytes, const String& asName)
{
    bool animated = false;
    return DecodeData(bytes, asName, animated);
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
    // The movie reads the file that was opened by its name's bytes, and owns it.
    std::unique_ptr<QFile> file = OpenFileForReading(path);
    movie_ = file ? std::make_unique<QMovie>(file.get(), "gif") : std::make_unique<QMovie>();
    if (file)
        file.release()->setParent(movie_.get());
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
