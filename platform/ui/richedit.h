#pragma once
// The rich edit: a text editor that shows rich text, loaded from an RTF file through our own
// reader, with its paragraphs as Lines.
#include "ui/controls.h"
#include "ui/rtf.h"
#include "ui/strings.h"

class QTextEdit;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TWinControl* parent);

    // One line a paragraph; characters outside the Windows Western code page read as '?'.
    TStrings Lines;
    void Clear() { Lines.Clear(); }
    String Text() const { return Lines.Text(); }

    // Reads a file as rich text (or, with PlainText set, as plain lines). A file that cannot be
    // opened raises EFOpenError and leaves the contents as they were; a damaged document shows
    // what could be read of it. (Lines.LoadFromFile reads plain lines whatever PlainText says.)
    // With maxBytes above 0 no more of the file is read; a file that goes on past it is shown
    // as Document().Truncated, like a document past the reader's own bounds.
    void LoadFromFile(const String& fileName, size_t maxBytes = 0);
    bool PlainText = false;

    void SetReadOnly(bool v);
    bool ReadOnly() const { return readOnly_; }
    void SetScrollBars(TScrollStyle s);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetWordWrap(bool v);

    // What is shown, with its formatting (read by tests and by code that needs the runs).
    const RtfDocument& Document() const { return doc_; }
    QTextEdit* Editor() const { return edit_; }

protected:
    void ApplyFont() override;

private:
    void SetDocument(RtfDocument doc);
    void LinesChanged();
    void Render();
    void EditorChanged();
    QTextEdit* edit_ = nullptr;
    RtfDocument doc_;
    bool syncing_ = false;
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = ssNone;
};
