#pragma once
// The image: a picture shown as it is, centred or stretched.
#include "media/picture.h"
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TImage : public TControl {
public:
    explicit TImage(TWinControl* parent);
    TPicture Picture;
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // Loads the picture; the error of a missing or bad file is raised, the old picture stays.
    void LoadFromFile(const String& fileName);
    // Loads the picture that is decoded when first shown (TPicture::LoadWhenNeeded).
    void LoadWhenNeeded(const String& fileName);
    void PictureChanged();

protected:
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool stretch_ = false, center_ = false, transparent_ = false;
};
