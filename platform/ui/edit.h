#pragma once
// The edit box: one line of text the player types.
#include "ui/controls.h"

class QLineEdit;

class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    String Text() const;
    void SetText(const String& s);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    void SetMaxLength(int n);
    void SetReadOnly(bool v);
    void SetTabStop(bool v);
    bool TabStop() const { return tabStop_; }
    TNotifyEvent OnChange;
    // The key typed; a handler may change it, or set it to 0 to swallow it. Enter is '\r'.
    TKeyPressEvent OnKeyPress;
    bool HandleEvent(QEvent* e) override;
    QLineEdit* Line() const { return edit_; }

private:
    QLineEdit* edit_;
    char passwordChar_ = 0;
    bool tabStop_ = true;
};
