#include "listbox.h"

#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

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
