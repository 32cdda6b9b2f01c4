#pragma once
// The shape: a rectangle, square or ellipse in a pen and a brush.
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
public:
    explicit TShape(TWinControl* parent);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s);
    TBrush Brush;
    TPen Pen;
    void SetBrushColor(TColor c);
    TColor BrushColor() const { return Brush.Color; }
    void SetPenColor(TColor c);

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    TShapeType shape_ = stRectangle;
};
