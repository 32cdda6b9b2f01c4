/*
 * Wraps a Qt line edit as the class library's edit box. Text, password echo, length, read-only and
 * focus settings go straight to the widget. Each text change fires OnChange. Key presses reach
 * OnKeyPress before the widget sees them, so the handler may swallow or replace a key.
 */
#include "edit.h"

#include "core/application.h"

#include <QKeyEvent>
#include <QLineEdit>

TEdit::TEdit(TWinControl* parent) : TWinControl(parent, new QLineEdit)
{
    edit_ = static_cast<QLineEdit*>(widget_);
    color_ = clWindow;
    ApplyPalette();
    QObject::connect(edit_, &QLineEdit::textChanged, [this] { Fire(OnChange, this); });
}

String TEdit::Text() const { return FromQ(edit_->text()); }
void TEdit::SetText(const String& s) { edit_->setText(ToQ(s)); }

void TEdit::SetPasswordChar(char c)
{
    passwordChar_ = c;
    edit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

// A length of zero or less means no limit, given to the widget as 32767 characters.
void TEdit::SetMaxLength(int n) { edit_->setMaxLength(n > 0 ? n : 32767); }
void TEdit::SetReadOnly(bool v) { edit_->setReadOnly(v); }

void TEdit::SetTabStop(bool v)
{
    tabStop_ = v;
    // Without a tab stop the box can still be focused by a click; only Tab skips it.
    edit_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TEdit::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && OnKeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        char key = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            key = '\r';
        else if (k->key() == Qt::Key_Escape)
            key = 27;
        else if (k->key() == Qt::Key_Backspace)
            key = 8;
        else if (!k->text().isEmpty())
            key = FromQ(k->text()).at(0);
        // Keys that produce no character, such as arrows, leave key at 0 and go straight to the
        // widget.
        if (key) {
            char typed = key;
            // The lambda captures key by reference, so a change the handler makes is seen below.
            Dispatch([&] { OnKeyPress(this, key); });
            if (key == 0)
                return true;   // swallowed
            // A replaced key is inserted by hand and the original press is consumed. A replacement
            // below 32, such as Enter turned into 27, is consumed without inserting anything.
            if (key != typed) {
                if (key >= 32)
                    edit_->insert(ToQ(String(1, key)));
                return true;
            }
        }
    }
    return TWinControl::HandleEvent(e);
}
