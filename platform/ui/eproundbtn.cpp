/*
 * Paints a round-ended button face into a painted widget. Mouse presses and releases set the
 * pressed state and repaint, so the face and caption can show the button down. Click asks the
 * owner to play the click sound before the base click runs, and does nothing while the button is
 * disabled.
 */
#include "eproundbtn.h"

#include "core/application.h"
#include "ui/painted.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TepEfRndBtn::TepEfRndBtn(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
}

void TepEfRndBtn::Click()
{
    if (!enabled_)
        return;
    if (OnClickSound && !ClickSound.empty())
        Dispatch([&] { OnClickSound(this, ClickSound); });
    TControl::Click();
}

bool TepEfRndBtn::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
        // Any button press marks the face down and any release clears it; both repaint so the
        // shading flips.
        down_ = e->type() == QEvent::MouseButtonPress;
        Repaint();
    }
    return TControl::HandleEvent(e);
}

void TepEfRndBtn::Paint(QPainter& p)
{
    QRectF r = QRectF(widget_->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the shorter side as radius makes the ends semicircles, so a square button becomes a
    // circle.
    qreal radius = std::min(r.width(), r.height()) / 2;
    QPainterPath face;
    face.addRoundedRect(r, radius, radius);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor c = ToQColor(color_);
    // A disabled face is drawn 40% lighter.
    if (!enabled_)
        c = c.lighter(140);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Light at the top and dark at the bottom when up; reversed when down, so the face looks
    // pressed in.
    g.setColorAt(0, down_ ? c.darker(130) : c.lighter(150));
    g.setColorAt(1, down_ ? c.lighter(120) : c.darker(130));
    p.fillPath(face, g);
    p.setPen(QPen(c.darker(200), 1));
    p.drawPath(face);
    if (caption_.empty())
        return;
    p.setFont(font_.ToQFont());
    QRectF tr = r;
    // A pressed caption shifts one pixel down and right with the face.
    if (down_)
        tr.translate(1, 1);
    if (!enabled_) {
        // Engraved, as disabled text is drawn: grey alone vanishes on a face of its own brightness.
        p.setPen(ToQColor(clBtnHighlight));
        p.drawText(tr.translated(1, 1), Qt::AlignCenter, ToQ(caption_));
        p.setPen(ToQColor(clBtnShadow));
        p.drawText(tr, Qt::AlignCenter, ToQ(caption_));
        return;
    }
    p.setPen(ToQColor(font_.Color));
    p.drawText(tr, Qt::AlignCenter, ToQ(caption_));
}
