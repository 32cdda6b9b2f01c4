/*
 * A panel paints itself through the PaintedWidget it wraps: each setter stores its value and
 * repaints, and Paint draws fill, bevels and caption in that order, each over the last.
 */
#include "panel.h"

#include "ui/painted.h"

#include <QPainter>

TPanel::TPanel(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner)
{
    BevelOuter = outer;
    BevelInner = inner;
    Repaint();
}

void TPanel::SetParentBackground(bool v)
{
    parentBackground_ = v;
    Repaint();
}

void TPanel::ApplyCaption() { Repaint(); }

void TPanel::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    if (!parentBackground_)
        p.fillRect(r, ToQColor(color_));
    DrawBevel(p, r, BevelOuter, BevelWidth);
    // The inner bevel sits inside the outer one: with BevelWidth 1, a 100-pixel-wide rect shrinks
    // to 98.
    DrawBevel(p, r.adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth), BevelInner, BevelWidth);
    if (!caption_.empty()) {
        p.setFont(font_.ToQFont());
        p.setPen(ToQColor(font_.Color));
        p.drawText(r.adjusted(2, 0, -2, 0), QtAlign(Alignment) | int(Qt::AlignVCenter), ToQ(caption_));
    }
}
