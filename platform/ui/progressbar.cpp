#include "progressbar.h"

#include "ui/bevel.h"
#include "ui/painted.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

// Drawn as the common control draws it: a sunken edge and blocks of the highlight colour. (The
// toolkit's own bar also paints its stripes through a pool of drawing threads, whose start-up
// cost more than the rest of the first paint of the main window.)
TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    color_ = clBtnFace;
    ApplyPalette();
}

void TProgressBar::SetPosition(int v)
{
    // The bar keeps its position inside its range, as the common control does.
    int p = std::clamp(v, min_, max_);
    if (p == position_)
        return;
    position_ = p;
    Repaint();
}

void TProgressBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Repaint();
}

int TProgressBar::FilledWidth() const
{
    int inner = std::max(0, width_ - 2);
    if (max_ <= min_)
        return 0;
    return int(int64_t(inner) * (int64_t(position_) - min_) / (int64_t(max_) - min_));
}

void TProgressBar::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    p.fillRect(r, ToQColor(color_));
    DrawBevel(p, r, bvLowered, 1);
    QRect inner = r.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    int filled = FilledWidth();
    int block = std::max(2, inner.height() * 2 / 3);
    QColor bar = ToQColor(clHighlight);
    for (int x = 0; x < filled; x += block + 2)
        p.fillRect(inner.left() + x, inner.top() + 1, std::min(block, filled - x), inner.height() - 2, bar);
}
