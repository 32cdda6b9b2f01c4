#include "menus.h"

#include "core/application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(TMenuItem* parent, const String& name, const String& caption)
    : parent_(parent), action_(new QAction)
{
    Name = name;
    QObject::connect(action_, &QAction::triggered, [this] {
        // The check mark is the program's to set; undo Qt's own toggle first.
        action_->setChecked(checked_);
        Click();
    });
    SetCaption(caption);
    if (parent_)
        parent_->Attach(this);
}

TMenuItem::~TMenuItem()
{
    for (TMenuItem* c : items_)
        delete c;
    delete menu_;
    delete action_;
}

void TMenuItem::Attach(TMenuItem* child)
{
    items_.push_back(child);
    Submenu()->addAction(child->action_);
}

QMenu* TMenuItem::Submenu()
{
    if (!menu_) {
        menu_ = new QMenu;
        action_->setMenu(menu_);
    }
    return menu_;
}

void TMenuItem::SetCaption(const String& s)
{
    caption_ = s;
    // "-" as a caption makes a separator line, drawn without the dash.
    const bool separator = s == "-";
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : ToQ(s));
    if (menu_)
        menu_->setTitle(ToQ(s));
    ShowAction();
}

void TMenuItem::ShowAction()
{
    // An item of a menu with no caption (a room the host does not run) takes no space; a
    // top-level item is shown as the program says.
    action_->setVisible(visible_ && (!parent_ || !caption_.empty()));
}

void TMenuItem::SetChecked(bool v)
{
    checked_ = v;
    action_->setCheckable(true);
    action_->setChecked(v);
    if (v && RadioItem && parent_)
        for (TMenuItem* sib : parent_->items_)
            if (sib != this && sib->RadioItem && sib->GroupIndex == GroupIndex && sib->checked_) {
                sib->checked_ = false;
                sib->action_->setChecked(false);
            }
}

void TMenuItem::SetEnabled(bool v)
{
    enabled_ = v;
    action_->setEnabled(v);
}

void TMenuItem::SetVisible(bool v)
{
    visible_ = v;
    ShowAction();
}

void TMenuItem::Click()
{
    if (OnClick)
        Dispatch([this] { OnClick(this); });
}

TMainMenu::TMainMenu() : bar_(new QMenuBar) {}

TMainMenu::~TMainMenu()
{
    for (TMenuItem* c : items_)
        delete c;
    delete bar_;
}

TMenuItem* TMainMenu::Add(const String& name, const String& caption)
{
    auto* item = new TMenuItem(nullptr, name, caption);
    items_.push_back(item);
    // A top-level item is always a menu of its own, so the bar shows it as one.
    item->Submenu()->setTitle(ToQ(caption));
    bar_->addAction(item->action_);
    return item;
}
