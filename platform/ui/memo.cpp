#include "memo.h"

#include "core/application.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

TMemo::TMemo(TWinControl* parent) : TWinControl(parent, new QPlainTextEdit)
{
    edit_ = static_cast<QPlainTextEdit*>(widget_);
    color_ = clWindow;
    ApplyPalette();
    Lines.OnChange = [this] { Refresh(); };
    QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] {
        if (syncing_)
            return;
        syncing_ = true;
        auto keep = Lines.OnChange;
        Lines.OnChange = nullptr;
        Lines.SetText(FromQ(edit_->toPlainText()));
        Lines.OnChange = keep;
        NoteShown();
        syncing_ = false;
    });
}

bool TMemo::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && OnKeyUp) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat())
            return TWinControl::HandleEvent(e);
        int key = 0;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: key = VK_RETURN; break;
        case Qt::Key_Escape: key = VK_ESCAPE; break;
        case Qt::Key_Backspace: key = VK_BACK; break;
        case Qt::Key_Tab: key = VK_TAB; break;
        default:
            // Letters and digits carry their upper-case character code, as virtual keys do.
            if (k->key() >= Qt::Key_Space && k->key() <= Qt::Key_AsciiTilde)
                key = k->key();
            break;
        }
        if (key) {
            Dispatch([&] { OnKeyUp(this, key); });
            return true;
        }
    }
    return TWinControl::HandleEvent(e);
}

void TMemo::CaretToEnd()
{
    QTextCursor c = edit_->textCursor();
    c.movePosition(QTextCursor::End);
    edit_->setTextCursor(c);
}

void TMemo::SetReadOnly(bool v)
{
    edit_->setReadOnly(v);
    // A read-only memo (a log) is never undone: its editor keeps no history of the lines that
    // came and went, which would grow with every line.
    edit_->document()->setUndoRedoEnabled(!v);
}
void TMemo::SetWordWrap(bool v) { edit_->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

void TMemo::Refresh()
{
    if (syncing_)
        return;
    syncing_ = true;
    // A line added under the lines shown is appended: a long chat log is not redrawn whole
    // for every new line. A line may hold line breaks of its own, so what the editor shows is
    // known by the lines and the blocks it had after the last change, not by a count of lines.
    QTextDocument* d = edit_->document();
    if (Lines.LastChangeAppended() && shownLines_ > 0 && shownLines_ == Lines.Count() - 1 &&
        d->blockCount() == shownBlocks_ && !d->isEmpty()) {
        edit_->appendPlainText(ToQ(Lines[Lines.Count() - 1]));
    } else if (const int dropped = Lines.LastChangeDroppedFirst();
               dropped > 0 && Lines.Count() > 0 && shownLines_ == Lines.Count() + dropped && shownBlocks_ == shownLines_ &&
               d->blockCount() == shownBlocks_) {
        // The oldest lines of a log go: with one block a line, their blocks go from the top,
        // and the rest of the log is not laid out again.
        // The editor's undo history would keep every line removed: it is not kept for this.
        const bool undo = d->isUndoRedoEnabled();
        d->setUndoRedoEnabled(false);
        QTextCursor c(d);
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, dropped);
        c.removeSelectedText();
        d->setUndoRedoEnabled(undo);
    } else {
        QStringList l;
        for (const auto& s : Lines.Items())
            l << ToQ(s);
        // Blocks apart as appending puts them: a line ending in CR followed by LF would make
        // one line break of two.
        edit_->setPlainText(l.join(QChar::ParagraphSeparator));
    }
    shownLines_ = Lines.Count();
    shownBlocks_ = d->blockCount();
    syncing_ = false;
}

void TMemo::NoteShown()
{
    // Typed text: the lines are the editor's blocks, unless it ends in a line break, which
    // Lines do not count (the next line added then goes under it only by a redraw).
    const int blocks = edit_->document()->blockCount();
    shownLines_ = blocks == Lines.Count() ? Lines.Count() : -1;
    shownBlocks_ = blocks;
}
