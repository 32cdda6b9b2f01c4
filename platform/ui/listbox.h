#pragma once
// The list box: a list of lines, one of which may be chosen.
#include "ui/controls.h"
#include "ui/strings.h"

class QListWidget;
class QListWidgetItem;
class QTimer;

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
