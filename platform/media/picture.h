#pragma once
// A picture loaded from a file, chosen by its extension: GIF (through Qt's reader, animated
// from frames decoded once), JPEG (libjpeg), BMP. A missing or unreadable file raises
// EInvalidGraphic or EFOpenError; the picture then keeps what it held before.
#include "core/sysutils.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void LoadFromFile(const String& fileName);
    // As LoadFromFile, but the picture is decoded only when it is first drawn, measured or
    // copied: for a picture of a window or panel that is not on the screen yet, so that its
    // decoding costs nothing before the windows are shown. A file that is missing, too large or
    // not of a picture kind raises at once; one whose pixels do not decode leaves the picture
    // empty when it is needed, without a word (for pictures whose absence the window bears).
    void LoadWhenNeeded(const String& fileName);
    void Assign(const TPicture& other);
    void Clear();
    void SetImage(const QImage& img);

    bool Empty() const;
    int Width() const;
    int Height() const;
    bool Animated() const { Decode(); return animation_ != nullptr; }
    String FileName() const { return fileName_; }
    // The frame to draw now (the still picture, or the current frame of an animation).
    QImage CurrentFrame() const;

    // Called when an animation steps to its next frame.
    std::function<void()> OnChange;

    // The frames of an animation with the time each is shown, decoded once and shared by every
    // picture that plays them.
    struct Animation;

private:
    void Play(std::shared_ptr<const Animation> animation);
    // Decodes the bytes that LoadWhenNeeded left, if any.
    void Decode() const;
    QByteArray pendingBytes_;
    bool pending_ = false;
    void Step();
    QImage image_;
    std::shared_ptr<const Animation> animation_;
    std::unique_ptr<QTimer> timer_;
    size_t frame_ = 0;
    int playsLeft_ = 0;   // -1: for ever
    String fileName_;
};

// The largest picture that is decoded: far above anything the windows show. A header that
// declares more is refused before any memory is taken for the pixels.
constexpr int64_t MaxPictureSide = 16384;
constexpr int64_t MaxPicturePixels = 4096LL * 4096;
constexpr int64_t MaxPictureFileBytes = 96LL << 20;
// An animated GIF is played only while all its frames, each the size of its picture, fit the
// pixel budget together and are no more than this many; past that it shows as its first frame.
// The frames are decoded once, when the picture is loaded, and each is shown at least this long.
constexpr int64_t MaxAnimationFrames = 1000;
constexpr int MinFrameDelayMs = 20;
// The frames of every animation that is loaded are held while it plays: together, for the
// program as a whole, they keep within this many pixels. An animation that would take more than
// is left shows as its first frame; its pixels are given back when the last picture that plays
// it lets it go. One file shown in several places is decoded once and its frames shared.
constexpr int64_t MaxPlayingPixels = MaxPicturePixels;
// The pixels that the frames of the animations loaded now take from that budget.
int64_t PlayingPixels();
// Raises EInvalidGraphic for a size outside the bounds above (or without pixels).
void CheckPictureSize(int64_t width, int64_t height, const String& name);

// Decodes a JPEG file with libjpeg; raises EInvalidGraphic on a damaged file.
QImage LoadJpegFile(const String& path);
// Decodes JPEG bytes; name is what an error calls the picture.
QImage DecodeJpeg(const QByteArray& bytes, const String& name);
// The first picture of bytes in the format that asName's extension names (as LoadFromFile
// chooses it); raises EInvalidGraphic.
QImage DecodePictureData(const QByteArray& bytes, const String& asName);
// How many pictures have been decoded so far (read by tests: a picture known from its bytes
// is not decoded again).
int64_t PicturesDecoded();
// The bytes of a picture file, within MaxPictureFileBytes; raises EFOpenError or EInvalidGraphic.
QByteArray ReadPictureBytes(const String& path, const String& name);

// Whether the file decodes as the picture that a file named asName would be loaded as (its
// format chosen by asName's extension, as LoadFromFile does): a page of text saved under a
// picture's name is not one.
bool IsPictureFile(const String& fileName, const String& asName);
