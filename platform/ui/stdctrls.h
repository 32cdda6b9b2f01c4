#pragma once
// The standard controls of the class library, each over one Qt widget.
#include "media/picture.h"
#include "ui/controls.h"
#include "ui/strings.h"

#include <memory>

class PaintedWidget;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QPlainTextEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QPainter;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BevelWidth = 1;
    TAlignment Alignment = taCenter;
    void SetBevels(TBevelCut outer, TBevelCut inner);
    // On: the panel fills nothing of its own, so what lies behind it (its parent, a picture
    // below it) shows around its controls.
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool v);

protected:
    void ApplyCaption() override;
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool parentBackground_ = false;
};

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    void SetFont(const TFont& f) override;

protected:
    void ApplyCaption() override;
    void FitSize();
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool autoSize_ = true, transparent_ = false, wordWrap_ = false;
    TAlignment alignment_ = taLeftJustify;

private:
    // What the size was last fitted to: measuring text is the dear part of a label.
    String fittedCaption_;
    TFont fittedFont_;
    int fittedWidth_ = -1, fittedHeight_ = -1;
};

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

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* parent);
    bool Checked() const;
    void SetChecked(bool v);
    void Click() override;

protected:
    void ApplyCaption() override;

private:
    QCheckBox* box_;
};

class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* parent);
    void SetDefault(bool v);
    bool Default() const { return default_; }
    bool Cancel = false;
    int ModalResult = 0;
    bool HandleEvent(QEvent* e) override;

protected:
    void ApplyCaption() override;

private:
    QPushButton* button_;
    bool default_ = false;
};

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

class TListBox : public TWinControl {
public:
    explicit TListBox(TWinControl* parent);
    TStrings Items;
    int ItemIndex() const;
    void SetItemIndex(int i);
    void SetSorted(bool v);
    // Fixed height of every item, in pixels (0 = the font's).
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h);
    // The sunken frame round the list (the class library's BorderStyle bsSingle / bsNone).
    bool Border() const { return border_; }
    void SetBorder(bool v);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    // The list widget, with every item added so far among its rows.
    QListWidget* List() const;
    // Selects row i as a click would, firing OnClick.
    void ClickItem(int i);
    // Items in that many columns, filled top to bottom (0 or 1: one column).
    int Columns() const { return columns_; }
    void SetColumns(int n);

private:
    void Refresh();
    void ShowPending() const;
    QListWidgetItem* MakeItem(const String& s) const;
    static constexpr int kShowDelayMs = 20;
    QListWidget* list_;
    QTimer* showTimer_;
    mutable int pending_ = 0;   // items at the end of Items not yet among the rows
    bool sorted_ = false;
    int itemHeight_ = 0;
    bool border_ = true;
    bool tabStop_ = true;
    int columns_ = 0;
};

class TImage : public TControl {
public:
    explicit TImage(TWinControl* parent);
    TPicture Picture;
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // Loads the picture; the error of a missing or bad file is raised, the old picture stays.
    void LoadFromFile(const String& fileName);
    void PictureChanged();

protected:
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool stretch_ = false, center_ = false, transparent_ = false, autoSize_ = false;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
public:
    explicit TShape(TWinControl* parent);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s);
    TBrush Brush;
    TPen Pen;
    void SetBrushColor(TColor c);
    TColor BrushColor() const { return Brush.Color; }
    void SetPenColor(TColor c);

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    TShapeType shape_ = stRectangle;
};

// Dragging the splitter resizes the aligned control just before it (left of a left-aligned
// splitter); OnMoved follows the drop. Neither side gets smaller than MinSize.
class TSplitter : public TControl {
public:
    explicit TSplitter(TWinControl* parent);
    int MinSize = 30;
    // After the player has dragged the splitter to a new place.
    TNotifyEvent OnMoved;
    // The control it resizes: the visible sibling whose right edge meets its left edge.
    TControl* ResizedControl() const;
    // Puts the splitter's left edge at x of its parent, the resized control keeping at least
    // MinSize pixels, then fires OnMoved (as the end of a drag does).
    void MoveTo(int x);
    bool HandleEvent(QEvent* e) override;

private:
    int grabX_ = -1;   // where in the splitter the drag began, -1: no drag
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TWinControl* parent);
    int Position() const { return position_; }
    void SetPosition(int v);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    // Pixels of the inner width that the blocks cover for the current position.
    int FilledWidth() const;

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    int min_ = 0, max_ = 100, position_ = 0;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TWinControl* parent);
    String SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& s);
    bool SimplePanel = true;

private:
    void Paint(QPainter& p);
    PaintedWidget* painted_;
    String simpleText_;
};
