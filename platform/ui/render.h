#pragma once
// Drawing a control offscreen: what it and its children show, as an image (screenshots, tests).
#include "ui/controls.h"

#include <QImage>

// Paints the control and its visible children into an image of the control's size, as the
// screen would show them after an exposure.
QImage RenderControl(const TControl& control);
// The colour of one pixel as a TColor (0x00BBGGRR); clBlack outside the image.
TColor PixelColor(const QImage& image, int x, int y);
