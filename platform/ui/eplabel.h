#pragma once
// The effect label: a caption drawn with an inner and an outer outline, optionally raised or
// sunken, with a plain or gradient fill, on a transparent or coloured ground.
#include "ui/controls.h"
#include "ui/stdctrls.h"

enum TepTextStyle { tsFlat, tsRaised, tsSunken };

class TepLabel : public TControl {
public:
    explicit TepLabel(TWinControl* parent);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TepTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TepTextStyle s);

    // Outline colours; clNone-like "no outline" is OutlineWidth 0.
    TColor OutlineInner() const { return inner_; }
    TColor OutlineOuter() const { return outer_; }
    void SetOutline(TColor inner, TColor outer);
    int OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(int w);

    // A vertical gradient through the letters from the font colour to GradientTo.
    bool Gradient() const { return gradient_; }
    TColor GradientTo() const { return gradientTo_; }
    void SetGradient(bool on, TColor to);

protected:
    void ApplyCaption() override { Repaint(); }
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;

private:
    TAlignment alignment_ = taLeftJustify;
    bool transparent_ = false;
    TepTextStyle textStyle_ = tsFlat;
    TColor inner_ = clWhite, outer_ = clBlack;
    int outlineWidth_ = 1;
    bool gradient_ = false;
    TColor gradientTo_ = clBlack;
};
