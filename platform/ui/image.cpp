/*
 * Shows a picture in a painted widget: a picture change, a load, or a change of Stretch, Center or
 * Transparent calls Repaint, and Paint draws the current frame at the top left, centred or scaled
 * to the control.
 */
#include "image.h"

#include "ui/painted.h"

#include <QPainter>

TImage::TImage(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    Picture.OnChange = [this] { Repaint(); };
}

void TImage::SetStretch(bool v) { stretch_ = v; Repaint(); }
void TImage::SetCenter(bool v) { center_ = v; Repaint(); }
void TImage::SetTransparent(bool v) { transparent_ = v; Repaint(); }

void TImage::LoadFromFile(const String& fileName)
{
    Picture.LoadFromFile(fileName);
    PictureChanged();
}

void TImage::LoadWhenNeeded(const String& fileName)
{
    Picture.LoadWhenNeeded(fileName);
    PictureChanged();
}

void TImage::PictureChanged() { Repaint(); }

void TImage::Paint(QPainter& p)
{
    if (Picture.Empty())
        return;
    QImage img = Picture.CurrentFrame();
    QRect r = widget_->rect();
    if (stretch_) {
        p.drawImage(r, img);
    } else if (center_) {
        // Half the difference in size: a 60-pixel image in a 100-pixel control starts at x = 20,
        // while a larger image gets a negative offset and loses the same amount on both sides.
        p.drawImage((r.width() - img.width()) / 2, (r.height() - img.height()) / 2, img);
    } else {
        p.drawImage(0, 0, img);
    }
}
