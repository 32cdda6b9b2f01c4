/*
 * Declares the check box, whose Click toggles the state before notifying.
 */
#pragma once
// The check box.
#include "ui/controls.h"

class QCheckBox;

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* parent);
    bool Checked() const;
    void SetChecked(bool v);
    void Click() override;

protected:
    void ApplyCaption() override;

private:
    QCheckBox* box_;
};
