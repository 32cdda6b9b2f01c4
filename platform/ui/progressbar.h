#pragma once
// The progress bar.
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TWinControl* parent);
    int Position() const { return position_; }
    void SetPosition(int v);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    // Pixels of the inner width that the blocks cover for the current position.
    int FilledWidth() const;

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    int min_ = 0, max_ = 100, position_ = 0;
};
