/*
 * Wraps a Qt check box; the checked state is read from and written to the widget itself.
 */
#include "checkbox.h"

#include <QCheckBox>

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent, new QCheckBox)
{
    box_ = static_cast<QCheckBox*>(widget_);
    QObject::connect(box_, &QCheckBox::clicked, [this] { Fire(OnClick, this); });
}

bool TCheckBox::Checked() const { return box_->isChecked(); }
void TCheckBox::SetChecked(bool v) { box_->setChecked(v); }
void TCheckBox::ApplyCaption() { box_->setText(ToQ(caption_)); }

// setChecked emits no clicked signal, so a simulated click toggles by hand and fires OnClick
// itself.
void TCheckBox::Click()
{
    box_->setChecked(!box_->isChecked());
    Fire(OnClick, this);
}
