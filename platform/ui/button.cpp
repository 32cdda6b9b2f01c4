/*
 * Wraps a Qt push button: its clicked signal runs Click, the caption becomes the button text, and
 * Default sets both Qt default flags.
 */
#include "button.h"

#include <QEvent>
#include <QPushButton>

TButton::TButton(TWinControl* parent) : TWinControl(parent, new QPushButton)
{
    button_ = static_cast<QPushButton*>(widget_);
    QObject::connect(button_, &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetDefault(bool v)
{
    default_ = v;
    button_->setDefault(v);
    button_->setAutoDefault(v);
}

void TButton::ApplyCaption() { button_->setText(ToQ(caption_)); }

// Returning before the base class means OnMouseDown and OnMouseUp never fire for a button;
// returning false still lets Qt deliver the event.
bool TButton::HandleEvent(QEvent* e)
{
    // Clicks come from the button's own signal (mouse and keyboard alike).
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonPress)
        return false;
    return TWinControl::HandleEvent(e);
}
