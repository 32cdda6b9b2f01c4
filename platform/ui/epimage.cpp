/*
 * Tiles the picture's current frame over the whole control while the wall style is on. With the
 * style off, or with no picture, it paints as a plain image.
 */
#include "epimage.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

void TepImage::SetWall(bool v)
{
    wall_ = v;
    Repaint();
}

void TepImage::Paint(QPainter& p)
{
    if (!wall_ || Picture.Empty()) {
        TImage::Paint(p);
        return;
    }
    QImage img = Picture.CurrentFrame();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return;
    p.drawTiledPixmap(widget_->rect(), QPixmap::fromImage(img));
}
