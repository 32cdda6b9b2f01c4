#pragma once
// The effect pack's round button: a face of the button's colour with rounded ends (a circle
// when square), its caption in the middle, and a click sound that the owner plays.
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TepEfRndBtn : public TControl {
public:
    explicit TepEfRndBtn(TWinControl* parent);

    // The sound file of a click, and who plays it: the owner binds its player here, so the
    // sound follows the owner's own switches. Nothing plays while either is unset.
    String ClickSound;
    std::function<void(TObject* sender, const String& sound)> OnClickSound;

    // A click of an enabled button: its sound first, then OnClick.
    void Click() override;
    bool HandleEvent(QEvent* e) override;
    bool Down() const { return down_; }

protected:
    void ApplyCaption() override { Repaint(); }
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;

private:
    bool down_ = false;
};
