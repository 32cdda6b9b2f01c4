#pragma once
// The panel: a box that holds other controls, with raised or lowered bevels and a caption.
#include "ui/alignment.h"
#include "ui/bevel.h"
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BevelWidth = 1;
    TAlignment Alignment = taCenter;
    void SetBevels(TBevelCut outer, TBevelCut inner);
    // On: the panel fills nothing of its own, so what lies behind it (its parent, a picture
    // below it) shows around its controls.
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool v);

protected:
    void ApplyCaption() override;
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool parentBackground_ = false;
};
