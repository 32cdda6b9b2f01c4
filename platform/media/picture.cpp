#include "picture.h"

#include "core/exceptions.h"
#include "core/files.h"
#include "gifwalk.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QTimer>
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
int64_t g_playingPixels = 0;
}

void CheckPictureSize(int64_t width, int64_t height, const String& name)
{
    const String refusal = SizeRefusal(width, height, name);
    if (!refusal.empty())
        throw EInvalidGraphic(refusal);
}

int64_t PicturesDecoded() { return g_decoded; }

int64_t PlayingPixels() { return g_playingPixels; }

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
    // An animation shown as its first frame for want of room in the program's budget: the
    // pixels its frames would take, so that a later load plays it when there is room. 0: a still.
    int64_t playPixels;
};
std::deque<Decoded>& DecodedPictures()
{
    static std::deque<Decoded> pictures;
    return pictures;
}
constexpr size_t kKeptPictures = 8;

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

bool DecodedBefore(const QByteArray& digest, const char* format, QImage& image, int64_t& playPixels)
{
    for (const Decoded& d : DecodedPictures())
        if (d.format == format && d.digest == digest) {
            image = d.image;
            playPixels = d.playPixels;
            return true;
        }
    return false;
}

void ForgetDecoded(const QByteArray& digest, const char* format)
{
    auto& pictures = DecodedPictures();
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                       [&](const Decoded& d) { return d.format == format && d.digest == digest; }),
        pictures.end());
}

// Keeps the picture, with the others up to kKeptPictures and the pixel budget in all.
void KeepDecoded(const QByteArray& digest, const char* format, const QImage& image, int64_t playPixels = 0)
{
    auto& pictures = DecodedPictures();
    // A picture kept before under the same bytes gives way to this one.
    ForgetDecoded(digest, format);
    pictures.push_front({digest, format, image, playPixels});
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

// Whether an animation of these frames is played, or shown as its first frame: every frame the
// reader makes is the size of the picture, and all of them are kept while it plays.
bool Playable(const GifWalk& walk)
{
    return walk.frames > 1 && walk.frames <= MaxAnimationFrames &&
        walk.frames * walk.width * walk.height <= MaxPicturePixels;
}
}

struct TPicture::Animation {
    std::vector<QImage> frames;
    std::vector<int> delaysMs;
    int loops = 0;   // plays after the first; -1 for ever
    // What the frames take from the program's budget, given back when the last holder goes.
    int64_t charged = 0;

    Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation() { g_playingPixels -= charged; }
};

namespace {
// The animations loaded now, known by the digest of their bytes: a file shown in two places (the
// two pattern grids, a logo that is also the second space) plays the frames decoded once. The
// list holds no frames: an animation goes when its last picture lets it go, and its entry with it.
struct Playing {
    QByteArray digest;
    std::weak_ptr<const TPicture::Animation> animation;
};
std::vector<Playing>& PlayingAnimations()
{
    static std::vector<Playing> animations;
    return animations;
}

std::shared_ptr<const TPicture::Animation> PlayingBefore(const QByteArray& digest)
{
    auto& animations = PlayingAnimations();
    animations.erase(std::remove_if(animations.begin(), animations.end(),
                         [](const Playing& p) { return p.animation.expired(); }),
        animations.end());
    for (const Playing& p : animations)
        if (p.digest == digest)
            return p.animation.lock();
    return nullptr;
}

bool RoomToPlay(int64_t pixels) { return pixels <= MaxPlayingPixels - g_playingPixels; }

// The first (or only) picture of bytes, read in the format that asName's extension names;
// raises EInvalidGraphic. When animation is given and the bytes are a GIF animation that may be
// played, it receives all the frames.
QImage DecodeData(const QByteArray& bytes, const String& asName, std::shared_ptr<const TPicture::Animation>* animation)
{
    if (animation)
        animation->reset();
    LimitToolkitReaders();
    const String ext = LowerCase(ExtractFileExt(asName));
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    if (!jpeg && ext != ".gif" && ext != ".bmp")
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    const char* format = jpeg ? "jpg" : ext == ".gif" ? "gif" : "bmp";
    const QByteArray digest = Digest(bytes);
    if (ext == ".gif")
        if (std::shared_ptr<const TPicture::Animation> playing = PlayingBefore(digest)) {
            if (animation)
                *animation = playing;
            return playing->frames.front();
        }
    QImage img;
    int64_t playPixels = 0;
    // A still stays a still; an animation shown as a still plays once there is room for it.
    if (DecodedBefore(digest, format, img, playPixels) && !(animation && playPixels > 0 && RoomToPlay(playPixels)))
        return img;
    if (jpeg) {
        img = DecodeJpeg(bytes, asName);
        KeepDecoded(digest, format, img);
        return img;
    }
    // The logical screen of a GIF is the size of every frame the reader makes, and the reader
    // decodes all of a frame's data: both are judged before it is given the bytes.
    GifWalk walk;
    if (ext == ".gif" && bytes.size() >= 10 && bytes.startsWith("GIF")) {
        CheckPictureSize(Le16(bytes, 6), Le16(bytes, 8), asName);
        walk = WalkGif(bytes, asName);
    }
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
    if (!Playable(walk)) {
        KeepDecoded(digest, format, img);
        return img;
    }
    if (animation) {
        // Room in the program's budget for every frame, each the size of the picture, is
        // taken before the frames are decoded; without it the animation shows as its first frame.
        const int64_t framePixels = int64_t(img.width()) * img.height();
        const int64_t needed = std::max<int64_t>(walk.frames, 1) * framePixels;
        if (!RoomToPlay(needed)) {
            KeepDecoded(digest, format, img, needed);
            return img;
        }
        auto frames = std::make_shared<TPicture::Animation>();
        frames->charged = needed;
        g_playingPixels += needed;
        frames->loops = reader.loopCount();
        frames->frames.push_back(img);
        frames->delaysMs.push_back(std::max(MinFrameDelayMs, reader.nextImageDelay()));
        QImage next;
        while (int64_t(frames->frames.size()) < walk.frames && reader.read(&next) && next.size() == img.size()) {
            frames->frames.push_back(next);
            frames->delaysMs.push_back(std::max(MinFrameDelayMs, reader.nextImageDelay()));
        }
        // What is held is charged, no more.
        const int64_t held = int64_t(frames->frames.size()) * framePixels;
        g_playingPixels -= frames->charged - held;
        frames->charged = held;
        if (frames->frames.size() > 1) {
            // The first frame kept as a still while there was no room would hold its pixels
            // twice over.
            ForgetDecoded(digest, format);
            PlayingAnimations().push_back({digest, frames});
            *animation = std::move(frames);
        }
    }
    return img;
}

// The bytes of a picture file whose name is of a picture kind; raises EFOpenError or
// EInvalidGraphic.
QByteArray ReadPictureFile(const String& path, const String& asName)
{
    if (!FileExists(path))
        throw EFOpenError("Cannot open file \"" + asName + "\". No such file or directory");
    const String ext = LowerCase(ExtractFileExt(asName));
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".gif" && ext != ".bmp")
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    return ReadPictureBytes(path, asName);
}

QImage DecodePicture(const String& path, const String& asName, std::shared_ptr<const TPicture::Animation>* animation)
{
    if (animation)
        animation->reset();
    return DecodeData(ReadPictureFile(path, asName), asName, animation);
}
}

QImage DecodePictureData(const QByteArray& bytes, const String& asName) { return DecodeData(bytes, asName, nullptr); }

bool IsPictureFile(const String& fileName, const String& asName)
{
    try {
        DecodePicture(LocalPath(fileName), asName, nullptr);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const String& fileName)
{
    std::shared_ptr<const Animation> animation;
    QImage img = DecodePicture(LocalPath(fileName), fileName, &animation);
    image_ = img;
    fileName_ = fileName;
    pendingBytes_.clear();
    pending_ = false;
    Play(std::move(animation));
}

void TPicture::LoadWhenNeeded(const String& fileName)
{
    QByteArray bytes = ReadPictureFile(LocalPath(fileName), fileName);
    Play(nullptr);
    image_ = QImage();
    fileName_ = fileName;
    pendingBytes_ = std::move(bytes);
    pending_ = true;
}

void TPicture::Decode() const
{
    if (!pending_)
        return;
    auto* self = const_cast<TPicture*>(this);
    const QByteArray bytes = std::move(self->pendingBytes_);
    self->pendingBytes_.clear();
    self->pending_ = false;
    std::shared_ptr<const Animation> animation;
    try {
        self->image_ = DecodeData(bytes, fileName_, &animation);
    } catch (const Exception&) {
        self->image_ = QImage();
        return;
    }
    self->Play(std::move(animation));
}

void TPicture::Play(std::shared_ptr<const Animation> animation)
{
    animation_ = std::move(animation);
    frame_ = 0;
    if (!animation_) {
        timer_.reset();
        return;
    }
    playsLeft_ = animation_->loops;
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Step(); });
    }
    timer_->start(animation_->delaysMs[0]);
}

void TPicture::Step()
{
    if (!animation_)
        return;
    if (frame_ + 1 < animation_->frames.size()) {
        ++frame_;
    } else if (playsLeft_ != 0) {
        if (playsLeft_ > 0)
            --playsLeft_;
        frame_ = 0;
    } else {
        return;   // played out: the last frame stays
    }
    timer_->start(animation_->delaysMs[frame_]);
    if (OnChange)
        OnChange();
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return;
    other.Decode();
    pendingBytes_.clear();
    pending_ = false;
    image_ = other.image_;
    fileName_ = other.fileName_;
    Play(other.animation_);
    if (OnChange)
        OnChange();
}

void TPicture::Clear()
{
    Play(nullptr);
    image_ = QImage();
    fileName_.clear();
    pendingBytes_.clear();
    pending_ = false;
}

void TPicture::SetImage(const QImage& img)
{
    Play(nullptr);
    image_ = img;
    pendingBytes_.clear();
    pending_ = false;
}

bool TPicture::Empty() const
{
    Decode();
    return image_.isNull();
}

int TPicture::Width() const
{
    Decode();
    return image_.width();
}

int TPicture::Height() const
{
    Decode();
    return image_.height();
}

QImage TPicture::CurrentFrame() const
{
    Decode();
    return animation_ ? animation_->frames[frame_] : image_;
}
