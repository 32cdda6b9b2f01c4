#pragma once
// The base of every control: a Qt widget with the class library's properties kept beside it, so
// a form reads and writes them the way its code expects and tests can read them back.
#include "core/object.h"
#include "core/sysutils.h"
#include "ui/graphics.h"

#include <functional>
#include <vector>

class QWidget;
class QEvent;
class QObject;
class TWinControl;
class TControl;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, int x, int y)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
// A key went down or up: its virtual-key code (VK_RETURN ...); a handler may set it to 0.
using TKeyEvent = std::function<void(TObject* sender, int& key)>;
enum : int { VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27 };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TCursor { crDefault = 0, crArrow = -2, crHandPoint = -21, crHourGlass = -11 };

class TControl : public TObject {
public:
    TControl(TWinControl* parent, QWidget* widget);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* Widget() const { return widget_; }
    TWinControl* Parent() const { return parent_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    // The control's own Visible flag, as the class library keeps it (not whether it is on screen).
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // On screen: this control and every parent visible.
    bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    String Caption() const { return caption_; }
    virtual void SetCaption(const String& s);
    String Hint() const { return hint_; }
    void SetHint(const String& s);
    bool ShowHint = true;

    TColor Color() const { return color_; }
    virtual void SetColor(TColor c);
    const TFont& Font() const { return font_; }
    virtual void SetFont(const TFont& f);
    void SetFontColor(TColor c);
    void SetFontSize(int size);
    void SetFontStyle(TFontStyles style);
    void SetFontName(const String& name);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);

    int Cursor() const { return cursor_; }
    void SetCursor(int c);

    void BringToFront();
    void SendToBack();
    virtual void Repaint();
    void Invalidate() { Repaint(); }
    void SetDoubleBuffered(bool v) { doubleBuffered_ = v; }
    bool DoubleBuffered() const { return doubleBuffered_; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;

    // Simulated user actions (and the class library's Click method).
    virtual void Click();

    // Called from the widget's events.
    virtual bool HandleEvent(QEvent* e);

protected:
    void ApplyPalette();
    virtual void ApplyCaption() {}
    virtual void ApplyFont();
    void Realigned(int left, int top, int width, int height);

    TWinControl* parent_;
    QWidget* widget_;
    QObject* filter_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    String caption_;
    String hint_;
    TColor color_ = clBtnFace;
    bool colorSet_ = false;
    bool parentColor_ = false;
    TFont font_;
    int cursor_ = crDefault;
    bool doubleBuffered_ = false;
    bool pressed_ = false;
    friend class TWinControl;

private:
    // The colours last put on the widget's palette (only ApplyPalette sets it).
    bool paletteApplied_ = false;
    TColor appliedBack_ = 0, appliedText_ = 0;
};

// A control that holds others and lays out those with an Align.
class TWinControl : public TControl {
public:
    TWinControl(TWinControl* parent, QWidget* widget);
    ~TWinControl() override;

    // Where children are placed (a form's client area below its menu).
    virtual QWidget* ClientWidget() const { return widget_; }
    int ClientWidth() const;
    int ClientHeight() const;
    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }

    void Realign();
    // Space kept free inside the edge when aligned children are laid out.
    int BorderWidth = 0;
    void SetFocus();
    bool Focused() const;

    void SetColor(TColor c) override;
    bool HandleEvent(QEvent* e) override;

private:
    friend class TControl;
    void AddChild(TControl* c);
    void RemoveChild(TControl* c);
    std::vector<TControl*> controls_;
    bool aligning_ = false;
};

// Conversions at the widget boundary: 8-bit text is the Windows Western code page.
#include "core/codepage.h"
inline QString ToQ(const String& s) { return AnsiToQ(s); }
inline String FromQ(const QString& s) { return QToAnsi(s); }
