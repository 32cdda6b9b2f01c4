#pragma once
// The memo: lines of text the player reads (a log) or types.
#include "ui/controls.h"
#include "ui/strings.h"

class QPlainTextEdit;

class TMemo : public TWinControl {
public:
    explicit TMemo(TWinControl* parent);
    TStrings Lines;
    void SetReadOnly(bool v);
    void SetWordWrap(bool v);
    String Text() const { return Lines.Text(); }
    QPlainTextEdit* Editor() const { return edit_; }
    // Fired when a key is let go (not for the repeats of a key held down), after the memo has
    // taken the key in: Enter has already broken the line.
    TKeyEvent OnKeyUp;
    bool HandleEvent(QEvent* e) override;
    // Puts the caret after the last character.
    void CaretToEnd();

private:
    void Refresh();
    void NoteShown();
    QPlainTextEdit* edit_;
    bool syncing_ = false;
    int shownLines_ = 0;    // Lines the editor shows; -1: not known
    int shownBlocks_ = 1;   // its blocks when it last showed them
};
