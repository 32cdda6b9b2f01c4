#include "controls.h"

#include "core/application.h"
#include "ui/cursors.h"
#include "ui/painted.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

namespace {
class ControlFilter : public QObject {
public:
    explicit ControlFilter(TControl* owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override { return owner_->HandleEvent(e); }

private:
    TControl* owner_;
};

TMouseButton ButtonOf(const QMouseEvent* m)
{
    switch (m->button()) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}
}

TControl::TControl(TWinControl* parent, QWidget* widget)
    : parent_(parent), widget_(widget), filter_(new ControlFilter(this))
{
    if (parent_) {
        widget_->setParent(parent_->ClientWidget());
        parent_->AddChild(this);
        font_ = parent_->Font();
    }
    widget_->installEventFilter(filter_);
    widget_->setAttribute(Qt::WA_Hover, false);
    widget_->setMouseTracking(false);
    if (parent_)
        widget_->setVisible(true);
    ApplyFont();
}

TControl::~TControl()
{
    if (parent_)
        parent_->RemoveChild(this);
    if (widget_) {
        widget_->removeEventFilter(filter_);
        delete widget_;
    }
    delete filter_;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    Realigned(left, top, width, height);
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::Realigned(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetAlign(TAlign a)
{
    align_ = a;
    if (parent_)
        parent_->Realign();
}

void TControl::SetVisible(bool v)
{
    visible_ = v;
    widget_->setVisible(v);
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

void TControl::SetEnabled(bool v)
{
    enabled_ = v;
    widget_->setEnabled(v);
}

void TControl::SetCaption(const String& s)
{
    caption_ = s;
    ApplyCaption();
}

void TControl::SetHint(const String& s)
{
    hint_ = s;
    // A tool tip that looks like markup would be drawn as rich text: the hint is shown as it
    // stands, whatever it holds.
    const QString tip = ToQ(s);
    widget_->setToolTip(Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal) : tip);
}

void TControl::SetColor(TColor c)
{
    color_ = c;
    colorSet_ = true;
    parentColor_ = false;
    ApplyPalette();
}

void TControl::SetParentColor(bool v)
{
    parentColor_ = v;
    if (v && parent_)
        color_ = parent_->Color();
    ApplyPalette();
}

void TControl::ApplyPalette()
{
    // Controls apply their colours on every font and colour change, most often unchanged ones.
    TColor back = ColorToRGB(color_), text = ColorToRGB(font_.Color);
    if (paletteApplied_ && back == appliedBack_ && text == appliedText_)
        return;
    paletteApplied_ = true;
    appliedBack_ = back;
    appliedText_ = text;
    // A control that paints itself draws in its own colours and never reads its palette; giving it
    // one would only have the palette resolved and sent round its window (the dearest part of
    // creating such a control).
    if (dynamic_cast<PaintedWidget*>(widget_)) {
        widget_->update();
        return;
    }
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, ToQColor(back));
    pal.setColor(QPalette::Base, ToQColor(back));
    pal.setColor(QPalette::Button, ToQColor(back));
    pal.setColor(QPalette::WindowText, ToQColor(text));
    pal.setColor(QPalette::Text, ToQColor(text));
    pal.setColor(QPalette::ButtonText, ToQColor(text));
    widget_->setPalette(pal);
    widget_->update();
}

void TControl::SetFont(const TFont& f)
{
    font_ = f;
    ApplyFont();
}

void TControl::SetFontColor(TColor c)
{
    TFont f = font_;
    f.Color = c;
    SetFont(f);
}

void TControl::SetFontSize(int size)
{
    TFont f = font_;
    f.Size = size;
    SetFont(f);
}

void TControl::SetFontStyle(TFontStyles style)
{
    TFont f = font_;
    f.Style = style;
    SetFont(f);
}

void TControl::SetFontName(const String& name)
{
    TFont f = font_;
    f.Name = name;
    SetFont(f);
}

void TControl::ApplyFont()
{
    // A control that paints itself sets its font on the painter; only the toolkit's own widgets
    // draw with the widget's font.
    if (!dynamic_cast<PaintedWidget*>(widget_))
        widget_->setFont(font_.ToQFont());
    ApplyPalette();
}

void TControl::SetCursor(int c)
{
    cursor_ = c;
    widget_->setCursor(ScreenCursor(c));
}

void TControl::BringToFront() { widget_->raise(); }
void TControl::SendToBack() { widget_->lower(); }
void TControl::Repaint() { widget_->update(); }

void TControl::Click() { Fire(OnClick, this); }

bool TControl::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        pressed_ = m->button() == Qt::LeftButton;
        if (OnMouseDown) {
            TMouseButton b = ButtonOf(m);
            int x = int(m->position().x()), y = int(m->position().y());
            Dispatch([&] { OnMouseDown(this, b, x, y); });
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The handlers may hide or delete things; remember what is needed first.
        QPointer<QWidget> w(widget_);
        bool wasPressed = pressed_ && m->button() == Qt::LeftButton;
        pressed_ = false;
        int x = int(m->position().x()), y = int(m->position().y());
        if (OnMouseUp) {
            TMouseButton b = ButtonOf(m);
            Dispatch([&] { OnMouseUp(this, b, x, y); });
        }
        // A button of the toolkit (a check box, a push button) clicks itself on this release,
        // after the filter: clicking it here as well would run its click twice, and toggle a
        // check box back.
        if (w && wasPressed && w->rect().contains(x, y) && !qobject_cast<QAbstractButton*>(w.data()))
            Click();
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click arrives as this event alone; as in the class
        // library, it is the double click and then a press like any other.
        auto* m = static_cast<QMouseEvent*>(e);
        QPointer<QWidget> w(widget_);
        Fire(OnDblClick, this);
        if (w && OnMouseDown) {
            TMouseButton b = ButtonOf(m);
            int x = int(m->position().x()), y = int(m->position().y());
            Dispatch([&] { OnMouseDown(this, b, x, y); });
        }
        return false;
    }
    case QEvent::Resize:
        if (OnResize)
            Fire(OnResize, this);
        return false;
    default:
        return false;
    }
}

TWinControl::TWinControl(TWinControl* parent, QWidget* widget) : TControl(parent, widget) {}

TWinControl::~TWinControl()
{
    std::vector<TControl*> kids = controls_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        delete *it;
}

void TWinControl::AddChild(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveChild(TControl* c)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

int TWinControl::ClientWidth() const { return ClientWidget()->width(); }
int TWinControl::ClientHeight() const { return ClientWidget()->height(); }

void TWinControl::SetColor(TColor c)
{
    TControl::SetColor(c);
    for (TControl* k : controls_)
        if (k->parentColor_) {
            k->color_ = c;
            k->ApplyPalette();
        }
}

// The class library's order: top, bottom, left, right, then the client-aligned control.
void TWinControl::Realign()
{
    if (aligning_)
        return;
    aligning_ = true;
    int l = BorderWidth, t = BorderWidth, r = ClientWidth() - BorderWidth, b = ClientHeight() - BorderWidth;
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->align_ != pass || !c->visible_)
                continue;
            switch (pass) {
            case alTop:
                c->Realigned(l, t, r - l, c->height_);
                t += c->height_;
                break;
            case alBottom:
                c->Realigned(l, b - c->height_, r - l, c->height_);
                b -= c->height_;
                break;
            case alLeft:
                c->Realigned(l, t, c->width_, b - t);
                l += c->width_;
                break;
            case alRight:
                c->Realigned(r - c->width_, t, c->width_, b - t);
                r -= c->width_;
                break;
            case alClient:
                c->Realigned(l, t, r - l, b - t);
                break;
            default:
                break;
            }
            if (auto* w = dynamic_cast<TWinControl*>(c))
                w->Realign();
        }
    }
    aligning_ = false;
}

bool TWinControl::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize)
        Realign();
    return TControl::HandleEvent(e);
}

void TWinControl::SetFocus() { widget_->setFocus(); }
bool TWinControl::Focused() const { return widget_->hasFocus(); }
