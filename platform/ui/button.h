/*
 * Declares the push button, with a default flag kept beside Qt's, and Cancel and ModalResult
 * fields this class only stores.
 */
#pragma once
// The push button.
#include "ui/controls.h"

class QPushButton;

class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* parent);
    void SetDefault(bool v);
    bool Default() const { return default_; }
    bool Cancel = false;
    int ModalResult = 0;
    bool HandleEvent(QEvent* e) override;

protected:
    void ApplyCaption() override;

private:
    QPushButton* button_;
    bool default_ = false;
};
