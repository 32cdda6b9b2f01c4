/*
 * Draws the effect label into a painted widget whose paint callback calls Paint, and every setter
 * stores its value and repaints. Paint first shrinks the font until the caption fits. It then lays
 * the text out as a path and draws the shadow, the outer stroke, the inner stroke and the fill in
 * that order, each over the last.
 */
#include "eplabel.h"

#include "ui/painted.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TepLabel::TepLabel(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    // The ground takes the parent's colour, so an opaque label matches what it sits on.
    if (parent)
        color_ = parent->Color();
}

void TepLabel::SetAlignment(TAlignment a) { alignment_ = a; Repaint(); }
void TepLabel::SetTransparent(bool v) { transparent_ = v; Repaint(); }
void TepLabel::SetTextStyle(TepTextStyle s) { textStyle_ = s; Repaint(); }

void TepLabel::SetOutline(TColor inner, TColor outer)
{
    inner_ = inner;
    outer_ = outer;
    Repaint();
}

// Negative widths clamp to 0, and a width of 0 draws no outline.
void TepLabel::SetOutlineWidth(int w) { outlineWidth_ = std::max(0, w); Repaint(); }

void TepLabel::SetGradient(bool on, TColor to)
{
    gradient_ = on;
    gradientTo_ = to;
    Repaint();
}

void TepLabel::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    if (!transparent_)
        p.fillRect(r, ToQColor(color_));
    if (caption_.empty())
        return;
    QFont f = font_.ToQFont();
    QString text = ToQ(caption_);
    // The outer pen is 4 × width wide, so it reaches 2 × width beyond the glyph edge on each side.
    int margin = 2 * outlineWidth_;
    // A caption wider than the label is drawn smaller rather than cut: the outline and the
    // shadow of the raised or sunken letters take room on both sides too.
    const int room = r.width() - 2 * margin - (textStyle_ != tsFlat ? outlineWidth_ + 1 : 0);
    // The font shrinks one pixel at a time and stops at 6 px. For example, a 14 px caption
    // measuring 120 px in 100 px of room drops until it fits or reaches 6 px.
    for (int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
         px > 6 && QFontMetrics(f).horizontalAdvance(text) > room; --px)
        f.setPixelSize(px - 1);
    QFontMetrics m(f);
    int w = m.horizontalAdvance(text);
    int x = margin;
    if (alignment_ == taCenter)
        x = (r.width() - w) / 2;
    else if (alignment_ == taRightJustify)
        x = r.width() - w - margin;
    // The baseline is placed so the font's line height sits centred vertically.
    int y = (r.height() - m.height()) / 2 + m.ascent();
    QPainterPath path;
    path.addText(x, y, f, text);

    p.setRenderHint(QPainter::Antialiasing, true);
    if (textStyle_ != tsFlat) {
        // Raised letters cast their shadow down-right, sunken ones up-left.
        int d = textStyle_ == tsRaised ? 1 : -1;
        p.save();
        p.translate(d * (outlineWidth_ + 1), d * (outlineWidth_ + 1));
        p.fillPath(path, ToQColor(textStyle_ == tsRaised ? clGray : clWhite));
        p.restore();
    }
    if (outlineWidth_ > 0) {
        // The wider outer pen goes first and the inner stroke covers its middle, so only the outer
        // ring shows. With width 1, a 4 px outer line rings a 2 px inner one.
        p.strokePath(path, QPen(ToQColor(outer_), 4 * outlineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(path, QPen(ToQColor(inner_), 2 * outlineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QColor fill = ToQColor(enabled_ ? font_.Color : clGrayText);
    if (gradient_) {
        // The gradient runs from the ascent line to the descent line around baseline y. The
        // letters therefore pass from the font colour at the top to GradientTo at the bottom.
        QLinearGradient g(0, y - m.ascent(), 0, y + m.descent());
        g.setColorAt(0, fill);
        g.setColorAt(1, ToQColor(gradientTo_));
        p.fillPath(path, g);
    } else {
        p.fillPath(path, fill);
    }
}
