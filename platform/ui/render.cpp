/*
 * Grabs a control's widget as an RGB32 image and reads single pixels from it as TColor.
 */
#include "render.h"

#include <QPixmap>
#include <QWidget>

QImage RenderControl(const TControl& control)
{
    QWidget* w = control.Widget();
    w->ensurePolished();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Coordinates outside the image give clBlack.
TColor PixelColor(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return clBlack;
    return FromQColor(image.pixelColor(x, y));
}
