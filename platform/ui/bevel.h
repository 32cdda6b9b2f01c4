#pragma once
// The bevel: an etched box, frame or line drawn behind other controls to group them.
#include "ui/controls.h"

class PaintedWidget;
class QColor;
class QPainter;
class QRect;

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
// The bevels of a panel (its outer and inner edge).
enum TBevelCut { bvNone, bvLowered, bvRaised };

// The one drawing of a bevel's edge: the top and left sides of q in topLeft, the bottom and
// right sides in bottomRight.
void DrawBevelEdge(QPainter& p, const QRect& q, const QColor& topLeft, const QColor& bottomRight);
// A bevel of `width` pixels inside r, raised (light above and left) or lowered (the other way
// round); bvNone draws nothing. Panels, the progress bar and the status bar draw theirs so.
void DrawBevel(QPainter& p, const QRect& r, TBevelCut cut, int width);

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
