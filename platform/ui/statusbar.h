#pragma once
// The status bar: one line of text along the bottom of a form.
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TWinControl* parent);
    String SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& s);
    bool SimplePanel = true;

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    String simpleText_;
};
