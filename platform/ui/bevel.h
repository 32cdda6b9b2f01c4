#pragma once
// The bevel: an etched box, frame or line drawn behind other controls to group them.
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TWinControl* parent);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};
