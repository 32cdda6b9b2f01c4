#include "painted.h"

#include "core/application.h"

#include <QPainter>

void PaintedWidget::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter p(this);
    // A drawing fault must not escape into the event loop.
    Dispatch([&] { OnPaint(p); });
}
