#include "stdctrls.h"

#include "core/application.h"
#include "ui/painted.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
void DrawBevel(QPainter& p, QRect r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return;
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    if (cut == bvLowered)
        std::swap(light, dark);
    for (int i = 0; i < width; ++i) {
        QRect q = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(light);
        p.drawLine(q.topLeft(), q.topRight());
        p.drawLine(q.topLeft(), q.bottomLeft());
        p.setPen(dark);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    }
}

Qt::Alignment QtAlign(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}
}

// ---- TPanel

TPanel::TPanel(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner)
{
    BevelOuter = outer;
    BevelInner = inner;
    Repaint();
}

void TPanel::SetParentBackground(bool v)
{
    parentBackground_ = v;
    Repaint();
}

void TPanel::ApplyCaption() { Repaint(); }

void TPanel::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    if (!parentBackground_)
        p.fillRect(r, ToQColor(color_));
    DrawBevel(p, r, BevelOuter, BevelWidth);
    DrawBevel(p, r.adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth), BevelInner, BevelWidth);
    if (!caption_.empty()) {
        p.setFont(font_.ToQFont());
        p.setPen(ToQColor(font_.Color));
        p.drawText(r.adjusted(2, 0, -2, 0), int(QtAlign(Alignment) | Qt::AlignVCenter), ToQ(caption_));
    }
}

// ---- TLabel

TLabel::TLabel(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    if (parent)
        color_ = parent->Color();
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    FitSize();
}

void TLabel::SetTransparent(bool v)
{
    transparent_ = v;
    Repaint();
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Repaint();
}

void TLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    FitSize();
}

void TLabel::SetFont(const TFont& f)
{
    TControl::SetFont(f);
    FitSize();
}

void TLabel::ApplyCaption()
{
    FitSize();
    Repaint();
}

void TLabel::FitSize()
{
    if (!autoSize_ || wordWrap_)
        return;
    // The colour does not change the size; the same text in the same face is not measured again.
    if (width_ == fittedWidth_ && height_ == fittedHeight_ && caption_ == fittedCaption_ &&
        font_.Name == fittedFont_.Name && font_.Size == fittedFont_.Size && font_.Style == fittedFont_.Style)
        return;
    QFontMetrics m(font_.ToQFont());
    int w = m.horizontalAdvance(ToQ(caption_));
    int h = m.height();
    Realigned(left_, top_, w, h);
    fittedCaption_ = caption_;
    fittedFont_ = font_;
    fittedWidth_ = width_;
    fittedHeight_ = height_;
}

void TLabel::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    if (!transparent_)
        p.fillRect(r, ToQColor(color_));
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(enabled_ ? font_.Color : clGrayText));
    int flags = int(QtAlign(alignment_)) | Qt::AlignTop;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    p.drawText(r, flags, ToQ(caption_));
}

// ---- TEdit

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

void TEdit::SetMaxLength(int n) { edit_->setMaxLength(n > 0 ? n : 32767); }
void TEdit::SetReadOnly(bool v) { edit_->setReadOnly(v); }

void TEdit::SetTabStop(bool v)
{
    tabStop_ = v;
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
        if (key) {
            char typed = key;
            Dispatch([&] { OnKeyPress(this, key); });
            if (key == 0)
                return true;   // swallowed
            if (key != typed) {
                if (key >= 32)
                    edit_->insert(ToQ(String(1, key)));
                return true;
            }
        }
    }
    return TWinControl::HandleEvent(e);
}

// ---- TCheckBox

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent, new QCheckBox)
{
    box_ = static_cast<QCheckBox*>(widget_);
    QObject::connect(box_, &QCheckBox::clicked, [this] { Fire(OnClick, this); });
}

bool TCheckBox::Checked() const { return box_->isChecked(); }
void TCheckBox::SetChecked(bool v) { box_->setChecked(v); }
void TCheckBox::ApplyCaption() { box_->setText(ToQ(caption_)); }

void TCheckBox::Click()
{
    box_->setChecked(!box_->isChecked());
    Fire(OnClick, this);
}

// ---- TButton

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

bool TButton::HandleEvent(QEvent* e)
{
    // Clicks come from the button's own signal (mouse and keyboard alike).
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonPress)
        return false;
    return TWinControl::HandleEvent(e);
}

// ---- TMemo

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

// ---- TListBox

TListBox::TListBox(TWinControl* parent) : TWinControl(parent, new QListWidget)
{
    list_ = static_cast<QListWidget*>(widget_);
    // Every row of a list box is one line of its font, as in the class library: the rows are
    // laid out without asking each for its size.
    list_->setUniformItemSizes(true);
    showTimer_ = new QTimer(list_);
    showTimer_->setSingleShot(true);
    QObject::connect(showTimer_, &QTimer::timeout, [this] { ShowPending(); });
    color_ = clWindow;
    ApplyPalette();
    Items.OnChange = [this] { Refresh(); };
    QObject::connect(list_, &QListWidget::itemClicked, [this] { Fire(OnClick, this); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, [this] { Fire(OnDblClick, this); });
}

void TListBox::ShowPending() const
{
    if (pending_ == 0)
        return;
    showTimer_->stop();
    const int from = Items.Count() - pending_;
    pending_ = 0;
    for (int i = from; i < Items.Count(); ++i)
        list_->addItem(MakeItem(Items[i]));
}

QListWidget* TListBox::List() const
{
    ShowPending();
    return list_;
}

int TListBox::ItemIndex() const { return list_->currentRow(); }

void TListBox::SetItemIndex(int i)
{
    ShowPending();
    list_->setCurrentRow(i >= 0 && i < Items.Count() ? i : -1);
}

void TListBox::ClickItem(int i)
{
    ShowPending();
    SetItemIndex(i);
    Fire(OnClick, this);
}

void TListBox::SetSorted(bool v)
{
    sorted_ = v;
    Refresh();
}

void TListBox::SetItemHeight(int h)
{
    itemHeight_ = std::max(0, h);
    Refresh();
}

void TListBox::SetColumns(int n)
{
    columns_ = std::max(0, n);
    const bool several = columns_ > 1;
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(several);
    if (several) {
        const int rowHeight = itemHeight_ > 0 ? itemHeight_ : list_->fontMetrics().height() + 2;
        list_->setGridSize(QSize(std::max(1, width_ / columns_), rowHeight));
    } else {
        list_->setGridSize(QSize());
    }
}

void TListBox::SetBorder(bool v)
{
    border_ = v;
    list_->setFrameShape(v ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TListBox::SetTabStop(bool v)
{
    tabStop_ = v;
    list_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

QListWidgetItem* TListBox::MakeItem(const String& s) const
{
    auto* item = new QListWidgetItem(ToQ(s));
    if (itemHeight_ > 0)
        item->setSizeHint(QSize(0, itemHeight_));
    return item;
}

void TListBox::Refresh()
{
    // An item added at the end of an unsorted list joins the rows shown: a room's member list
    // comes one name a line, and is not built again whole for each. The view lays all its rows
    // out again whenever rows came in since the last pass of the event loop, and a socket hands
    // over one line a pass, so the rows join a moment later, together.
    if (!sorted_ && Items.LastChangeAppended() && list_->count() + pending_ == Items.Count() - 1) {
        ++pending_;
        if (!showTimer_->isActive())
            showTimer_->start(kShowDelayMs);
        return;
    }
    pending_ = 0;
    showTimer_->stop();
    if (sorted_) {
        auto keep = Items.OnChange;
        Items.OnChange = nullptr;
        std::vector<String> v = Items.Items();
        std::sort(v.begin(), v.end(), [](const String& a, const String& b) { return LowerCase(a) < LowerCase(b); });
        Items.Clear();
        for (auto& s : v)
            Items.Add(s);
        Items.OnChange = keep;
    }
    int row = list_->currentRow();
    list_->clear();
    for (const auto& s : Items.Items())
        list_->addItem(MakeItem(s));
    if (row >= 0 && row < list_->count())
        list_->setCurrentRow(row);
}

// ---- TImage

TImage::TImage(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    Picture.OnChange = [this] { Repaint(); };
}

void TImage::SetStretch(bool v) { stretch_ = v; Repaint(); }
void TImage::SetCenter(bool v) { center_ = v; Repaint(); }
void TImage::SetTransparent(bool v) { transparent_ = v; Repaint(); }

void TImage::SetAutoSize(bool v)
{
    autoSize_ = v;
    PictureChanged();
}

void TImage::LoadFromFile(const String& fileName)
{
    Picture.LoadFromFile(fileName);
    PictureChanged();
}

void TImage::PictureChanged()
{
    if (autoSize_ && !Picture.Empty())
        Realigned(left_, top_, Picture.Width(), Picture.Height());
    Repaint();
}

void TImage::Paint(QPainter& p)
{
    if (Picture.Empty())
        return;
    QImage img = Picture.CurrentFrame();
    QRect r = widget_->rect();
    if (stretch_) {
        p.drawImage(r, img);
    } else if (center_) {
        p.drawImage((r.width() - img.width()) / 2, (r.height() - img.height()) / 2, img);
    } else {
        p.drawImage(0, 0, img);
    }
}

// ---- TShape

TShape::TShape(TWinControl* parent) : TControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
}

void TShape::SetShape(TShapeType s) { shape_ = s; Repaint(); }
void TShape::SetBrushColor(TColor c) { Brush.Color = c; Repaint(); }
void TShape::SetPenColor(TColor c) { Pen.Color = c; Repaint(); }

void TShape::Paint(QPainter& p)
{
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    p.setPen(pen);
    if (Brush.Style == bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(ToQColor(Brush.Color));
    QRect r = widget_->rect().adjusted(0, 0, -1, -1);
    if (shape_ == stSquare || shape_ == stCircle || shape_ == stRoundSquare) {
        int s = std::min(r.width(), r.height());
        r = QRect(r.x() + (r.width() - s) / 2, r.y() + (r.height() - s) / 2, s, s);
    }
    switch (shape_) {
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, 4, 4); break;
    default: p.drawRect(r); break;
    }
}

// ---- TSplitter

TSplitter::TSplitter(TWinControl* parent) : TControl(parent, new QWidget)
{
    widget_->setCursor(Qt::SplitHCursor);
}

TControl* TSplitter::ResizedControl() const
{
    if (!parent_)
        return nullptr;
    for (TControl* c : parent_->Controls())
        if (c != this && c->Visible() && c->Left() + c->Width() == left_)
            return c;
    return nullptr;
}

void TSplitter::MoveTo(int x)
{
    TControl* c = ResizedControl();
    if (!c)
        return;
    const int maxWidth = parent_ ? std::max(MinSize, parent_->ClientWidth() - width_ - MinSize - c->Left()) : x;
    const int w = std::clamp(x - c->Left(), MinSize, std::max(MinSize, maxWidth));
    c->SetWidth(w);
    SetLeft(c->Left() + c->Width());
    Fire(OnMoved, this);
}

bool TSplitter::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton)
            grabX_ = int(m->position().x());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (grabX_ >= 0 && m->button() == Qt::LeftButton) {
            const int x = left_ + int(m->position().x()) - grabX_;
            grabX_ = -1;
            MoveTo(x);
        }
        break;
    }
    default:
        break;
    }
    return TControl::HandleEvent(e);
}

// ---- TProgressBar

// Drawn as the common control draws it: a sunken edge and blocks of the highlight colour. (The
// toolkit's own bar also paints its stripes through a pool of drawing threads, whose start-up
// cost more than the rest of the first paint of the main window.)
TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    color_ = clBtnFace;
    ApplyPalette();
}

void TProgressBar::SetPosition(int v)
{
    // The bar keeps its position inside its range, as the common control does.
    int p = std::clamp(v, min_, max_);
    if (p == position_)
        return;
    position_ = p;
    Repaint();
}

void TProgressBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Repaint();
}

int TProgressBar::FilledWidth() const
{
    int inner = std::max(0, width_ - 2);
    if (max_ <= min_)
        return 0;
    return int(int64_t(inner) * (int64_t(position_) - min_) / (int64_t(max_) - min_));
}

void TProgressBar::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    p.fillRect(r, ToQColor(color_));
    DrawBevel(p, r, bvLowered, 1);
    QRect inner = r.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    int filled = FilledWidth();
    int block = std::max(2, inner.height() * 2 / 3);
    QColor bar = ToQColor(clHighlight);
    for (int x = 0; x < filled; x += block + 2)
        p.fillRect(inner.left() + x, inner.top() + 1, std::min(block, filled - x), inner.height() - 2, bar);
}

// ---- TStatusBar

TStatusBar::TStatusBar(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    SetBounds(0, 0, 100, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetSimpleText(const String& s)
{
    simpleText_ = s;
    Repaint();
}

void TStatusBar::Paint(QPainter& p)
{
    QRect r = widget_->rect();
    p.fillRect(r, ToQColor(color_));
    DrawBevel(p, r.adjusted(1, 1, -1, -1), bvLowered, 1);
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.Color));
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQ(simpleText_));
}
