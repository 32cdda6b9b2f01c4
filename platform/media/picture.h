#pragma once
// A picture loaded from a file, chosen by its extension: GIF (animated through Qt's movie
// reader), JPEG (libjpeg), BMP. A missing or unreadable file raises EInvalidGraphic or
// EFOpenError; the picture then keeps what it held before.
#include "core/sysutils.h"

#include <QImage>
#include <functional>
#include <memory>

class QMovie;

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void LoadFromFile(const String& fileName);
    void Assign(const TPicture& other);
    void Clear();
    void SetImage(const QImage& img);

    bool Empty() const;
    int Width() const;
    int Height() const;
    bool Animated() const { return movie_ != nullptr; }
    String FileName() const { return fileName_; }
    // The frame to draw now (the still picture, or the current frame of an animation).
    QImage CurrentFrame() const;

    // Called when an animation steps to its next frame.
    std::function<void()> OnChange;

private:
    void StartMovie(const String& path);
    QImage image_;
    std::unique_ptr<QMovie> movie_;
    String fileName_;
};

// Decodes a JPEG file with libjpeg; raises EInvalidGraphic on a damaged file.
QImage LoadJpegFile(const String& path);

// Whether the file decodes as the picture that a file named asName would be loaded as (its
// format chosen by asName's extension, as LoadFromFile does): a page of text saved under a
// picture's name is not one.
bool IsPictureFile(const String& fileName, const String& asName);
