/*
 * Draws 3D edges in the button highlight and shadow colours. DrawBevelEdge outlines one rectangle
 * in two colours, and DrawBevel nests that outline inward for a panel's cut. TBevel is a
 * self-painting control that ignores the mouse; its Paint chooses a shape from shape_ and style_,
 * and each setter repaints at once.
 */
#include "bevel.h"

#include "ui/painted.h"

#include <QPainter>

#include <utility>

void DrawBevelEdge(QPainter& p, const QRect& q, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(q.topLeft(), q.topRight());
    p.drawLine(q.topLeft(), q.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(q.bottomLeft(), q.bottomRight());
    p.drawLine(q.topRight(), q.bottomRight());
}

void DrawBevel(QPainter& p, const QRect& r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return;
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    // Raised keeps the highlight on the top and left; lowered swaps it with the shadow.
    if (cut == bvLowered)
        std::swap(light, dark);
    // Each ring is one pixel further in: width 2 on a 10x10 rect outlines (0,0)-(8,8), then
    // (1,1)-(7,7).
    for (int i = 0; i < width; ++i)
        DrawBevelEdge(p, r.adjusted(i, i, -i - 1, -i - 1), light, dark);
}

TBevel::TBevel(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    // A bevel only decorates: clicks go to what lies under it.
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TBevel::SetShape(TBevelShape s) { shape_ = s; Repaint(); }
void TBevel::SetStyle(TBevelStyle s) { style_ = s; Repaint(); }

void TBevel::Paint(QPainter& p)
{
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    // The unswapped colours put the shadow on the top and left, so lowered looks sunk; raised
    // swaps them.
    if (style_ == bsRaised)
        std::swap(light, dark);
    // Lines stop one pixel short of the widget's right and bottom edge: on a 20-pixel-wide bevel
    // they run from x 0 to 18.
    QRect r = widget_->rect().adjusted(0, 0, -1, -1);
    switch (shape_) {
    case bsBox: DrawBevelEdge(p, r, dark, light); break;
    case bsFrame:
        // Etched: a dark frame with a light one one pixel inside and to the right.
        DrawBevelEdge(p, r.adjusted(0, 0, -1, -1), dark, dark);
        DrawBevelEdge(p, r.adjusted(1, 1, 0, 0), light, light);
        break;
    case bsTopLine:
        p.setPen(dark); p.drawLine(r.left(), 0, r.right(), 0);
        p.setPen(light); p.drawLine(r.left(), 1, r.right(), 1);
        break;
    case bsBottomLine:
        p.setPen(dark); p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        p.setPen(light); p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        break;
    case bsLeftLine:
        p.setPen(dark); p.drawLine(0, r.top(), 0, r.bottom());
        p.setPen(light); p.drawLine(1, r.top(), 1, r.bottom());
        break;
    case bsRightLine:
        p.setPen(dark); p.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        p.setPen(light); p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        break;
    // A spacer only takes up room and draws nothing.
    case bsSpacer: break;
    }
}
