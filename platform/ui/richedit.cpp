/*
 * The rich edit keeps three views of one text in step: the parsed RtfDocument doc_, the Lines list
 * and the QTextEdit's document. Loading sets doc_ and rebuilds Lines, code that changes Lines
 * rebuilds doc_ from them, and Render pushes doc_ into the editor. The player's typing rebuilds
 * doc_ and Lines from the editor's blocks. The syncing_ flag and a muted Lines.OnChange keep each
 * update from echoing back through the other handlers.
 */
#include "richedit.h"

#include "core/exceptions.h"
#include "core/files.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <fstream>
#include <sstream>

namespace {
String ToLine(const QString& s)
{
    // Within a paragraph, a line break is a line separator in the editor but '\n' in Lines.
    QString t = s;
    t.replace(QChar::LineSeparator, u'\n');
    return FromQ(t);
}

RtfParagraph PlainParagraph(const String& line)
{
    RtfParagraph p;
    // An empty line gives a paragraph with no runs, so its PlainText is empty too.
    if (!line.empty()) {
        RtfRun r;
        r.Text = ToQ(line);
        p.Runs.push_back(std::move(r));
    }
    return p;
}

Qt::Alignment QtAlignment(RtfAlignment a)
{
    switch (a) {
    case raCenter: return Qt::AlignHCenter;
    case raRight: return Qt::AlignRight;
    case raJustify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}
}

TRichEdit::TRichEdit(TWinControl* parent) : TWinControl(parent, new QTextEdit)
{
    edit_ = static_cast<QTextEdit*>(widget_);
    edit_->setAcceptRichText(false);   // pasted text comes in plain, like typed text
    // The class library's rich edit puts its default tab stops every half inch; documents such
    // as bullet lists rely on it.
    edit_->setTabStopDistance(48);
    color_ = clWindow;
    ApplyPalette();
    SetScrollBars(ssNone);
    Lines.OnChange = [this] { LinesChanged(); };
    QObject::connect(edit_, &QTextEdit::textChanged, [this] { EditorChanged(); });
}

void TRichEdit::LoadFromFile(const String& fileName, size_t maxBytes)
{
    std::ifstream in(LocalPath(fileName), std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    std::string bytes;
    bool more = false;
    // Reads at most maxBytes, then one peek tells whether the file goes on: a 10-byte limit on an
    // 11-byte file sets more.
    if (maxBytes > 0) {
        bytes.resize(maxBytes);
        in.read(bytes.data(), std::streamsize(maxBytes));
        bytes.resize(size_t(in.gcount()));
        more = in.peek() != std::char_traits<char>::eof();
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        bytes = ss.str();
    }
    RtfDocument doc = PlainText ? PlainTextDocument(bytes) : ParseRtf(bytes);
    doc.Truncated = doc.Truncated || more;
    SetDocument(std::move(doc));
}

void TRichEdit::SetDocument(RtfDocument doc)
{
    doc_ = std::move(doc);
    syncing_ = true;
    // OnChange is muted so that refilling Lines does not reach LinesChanged, which would rebuild
    // doc_ from the plain lines and drop the formatting just loaded.
    auto keep = Lines.OnChange;
    Lines.OnChange = nullptr;
    Lines.Clear();
    for (const RtfParagraph& p : doc_.Paragraphs)
        Lines.Add(ToLine(p.PlainText()));
    Lines.OnChange = keep;
    syncing_ = false;
    Render();
}

// Lines changed by code: paragraphs whose text is unchanged keep their formatting.
void TRichEdit::LinesChanged()
{
    if (syncing_)
        return;
    RtfDocument next;
    next.IsRtf = doc_.IsRtf;
    // Truncated is kept only while some text is left, so clearing Lines clears it.
    next.Truncated = doc_.Truncated && Lines.Count() > 0;
    for (int i = 0; i < Lines.Count(); ++i) {
        // Matching is by index: after a line is inserted above, each later paragraph loses its
        // formatting unless its text happens to equal the old one at that index.
        if (size_t(i) < doc_.Paragraphs.size() && ToLine(doc_.Paragraphs[i].PlainText()) == Lines[i])
            next.Paragraphs.push_back(doc_.Paragraphs[i]);
        else
            next.Paragraphs.push_back(PlainParagraph(Lines[i]));
    }
    doc_ = std::move(next);
    Render();
}

void TRichEdit::Render()
{
    // syncing_ stops textChanged, which clear and insertText fire, from reaching EditorChanged
    // while the document is rebuilt.
    syncing_ = true;
    QTextDocument* d = edit_->document();
    // The document goes in as one edit without undo steps, so the editor lays it out once when
    // it is all in, not again after every run: a paragraph of many runs loads in time in
    // proportion to its length.
    const bool undo = d->isUndoRedoEnabled();
    d->setUndoRedoEnabled(false);
    d->clear();
    QTextCursor cur(d);
    cur.beginEditBlock();
    QTextCharFormat base;
    base.setFont(font_.ToQFont());
    base.setForeground(ToQColor(font_.Color));
    bool first = true;
    for (const RtfParagraph& p : doc_.Paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(QtAlignment(p.Alignment));
        // A cleared document already holds one empty block, so the first paragraph takes that
        // block's format; inserting a block here would leave an empty line at the top.
        if (first)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf, base);
        first = false;
        for (const RtfRun& r : p.Runs) {
            QTextCharFormat f = base;
            f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.Italic);
            f.setFontUnderline(r.Underline);
            if (r.HalfPoints > 0)
                f.setFontPointSize(r.HalfPoints / 2.0);
            if (r.HasColor)
                f.setForeground(ToQColor(r.Color));
            QString text = r.Text;
            // Runs hold line breaks as '\n', and the editor needs the line separator so that they
            // stay inside one block, that is one paragraph.
            text.replace(u'\n', QChar::LineSeparator);
            cur.insertText(text, f);
        }
    }
    cur.endEditBlock();
    d->setUndoRedoEnabled(undo);
    syncing_ = false;
}

// Typed by the player: Lines follow the editor, one line a paragraph.
void TRichEdit::EditorChanged()
{
    if (syncing_)
        return;
    std::vector<String> lines;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(ToLine(b.text()));
    // An empty editor still has one empty block; it counts as no lines, so Lines.Count() is 0.
    if (lines.size() == 1 && lines[0].empty())
        lines.clear();
    RtfDocument next;
    next.IsRtf = doc_.IsRtf;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < doc_.Paragraphs.size() && ToLine(doc_.Paragraphs[i].PlainText()) == lines[i])
            next.Paragraphs.push_back(doc_.Paragraphs[i]);
        else
            next.Paragraphs.push_back(PlainParagraph(lines[i]));
    }
    doc_ = std::move(next);
    syncing_ = true;
    auto keep = Lines.OnChange;
    Lines.OnChange = nullptr;
    Lines.Clear();
    for (const String& l : lines)
        Lines.Add(l);
    Lines.OnChange = keep;
    syncing_ = false;
}

// The text drawn in the control's font follows it.
void TRichEdit::ApplyFont()
{
    TWinControl::ApplyFont();
    // Render is skipped while edit_ is still null, before the constructor has set it.
    if (edit_)
        Render();
}

void TRichEdit::SetReadOnly(bool v)
{
    readOnly_ = v;
    edit_->setReadOnly(v);
}

void TRichEdit::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
    edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetWordWrap(bool v)
{
    edit_->setLineWrapMode(v ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}
