/*
 * Paints a status bar of one line of text, docked to the bottom of its parent and first 19 pixels
 * high, drawn again whenever the text is set.
 */
#include "statusbar.h"

#include "ui/bevel.h"
#include "ui/painted.h"

#include <QPainter>

TStatusBar::TStatusBar(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    SetBounds(0, 0, 100, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetSimpleText(const String& s)
{
    simpleText_ = s;
    Repaint();
}

void TStatusBar::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    p.fillRect(r, ToQColor(color_));
    // The sunken edge sits one pixel in from the widget's border.
    DrawBevel(p, r.adjusted(1, 1, -1, -1), bvLowered, 1);
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.Color));
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQ(simpleText_));
}
