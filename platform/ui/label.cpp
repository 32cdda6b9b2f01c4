/*
 * Paints a caption in the control's font and, with AutoSize on and WordWrap off, sizes the control
 * to the measured text. Caption, font and AutoSize changes go through FitSize, which remembers the
 * caption, face and size it last fitted to and measures only when one of them changed.
 */
#include "label.h"

#include "ui/painted.h"

#include <QPainter>

TLabel::TLabel(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    // A label that is not transparent fills with its parent's colour.
    if (parent)
        color_ = parent->Color();
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    FitSize();
}

void TLabel::SetTransparent(bool v)
{
    transparent_ = v;
    Repaint();
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Repaint();
}

void TLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    FitSize();
}

void TLabel::SetFont(const TFont& f)
{
    TControl::SetFont(f);
    FitSize();
}

void TLabel::ApplyCaption()
{
    FitSize();
    Repaint();
}

void TLabel::FitSize()
{
    // A word-wrapped label keeps the size it was given, and the text wraps within it.
    if (!autoSize_ || wordWrap_)
        return;
    // The colour does not change the size; the same text in the same face is not measured again.
    if (width_ == fittedWidth_ && height_ == fittedHeight_ && caption_ == fittedCaption_ &&
        font_.Name == fittedFont_.Name && font_.Size == fittedFont_.Size && font_.Style == fittedFont_.Style)
        return;
    const TextMeasure m = MeasureText(font_, caption_);
    Realigned(left_, top_, m.Width, m.Height);
    fittedCaption_ = caption_;
    fittedFont_ = font_;
    // The size after Realigned is what is kept, so a resize from elsewhere makes the next call
    // measure and fit again.
    fittedWidth_ = width_;
    fittedHeight_ = height_;
}

void TLabel::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    if (!transparent_)
        p.fillRect(r, ToQColor(color_));
    p.setFont(font_.ToQFont());
    // A disabled label's text is grey, whatever the font colour.
    p.setPen(ToQColor(enabled_ ? font_.Color : clGrayText));
    int flags = int(QtAlign(alignment_)) | Qt::AlignTop;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    p.drawText(r, flags, ToQ(caption_));
}
