/*
 * Paints a shape control: the constructor hands the widget's paint callback to Paint, each setter
 * stores its value and repaints, and Paint draws the outline with the pen and fills it with the
 * brush unless the brush is clear.
 */
#include "shape.h"

#include "ui/painted.h"

#include <QPainter>

#include <algorithm>

TShape::TShape(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
}

void TShape::SetShape(TShapeType s) { shape_ = s; Repaint(); }
void TShape::SetBrushColor(TColor c) { Brush.Color = c; Repaint(); }
void TShape::SetPenColor(TColor c) { Pen.Color = c; Repaint(); }

void TShape::Paint(QPainter& p)
{
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    p.setPen(pen);
    if (Brush.Style == bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(ToQColor(Brush.Color));
    // One pixel off the right and bottom keeps the outline's right and bottom edges inside the
    // widget.
    QRect r = widget_->rect().adjusted(0, 0, -1, -1);
    if (shape_ == stSquare || shape_ == stCircle || shape_ == stRoundSquare) {
        // The square kinds take the shorter side and centre it: a 100 by 40 widget gives a 99 by
        // 39 rectangle, so a 39 pixel square at x 30.
        int s = std::min(r.width(), r.height());
        r = QRect(r.x() + (r.width() - s) / 2, r.y() + (r.height() - s) / 2, s, s);
    }
    switch (shape_) {
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, 4, 4); break;
    default: p.drawRect(r); break;
    }
}
