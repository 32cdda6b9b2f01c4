#pragma once
// Main menu and menu items: captions, check marks, enabled/visible, OnClick; an item with
// children opens a submenu.
#include "ui/controls.h"

#include <QPointer>
#include <QMenuBar>
#include <vector>

class QAction;
class QMenu;

class TMenuItem : public TObject {
public:
    TMenuItem(TMenuItem* parent, const String& name, const String& caption = String());
    ~TMenuItem() override;
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    String Caption() const { return caption_; }
    void SetCaption(const String& s);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Items of one radio group uncheck each other when checked.
    int GroupIndex = 0;
    bool RadioItem = false;

    TNotifyEvent OnClick;
    // The user's click (or the program's): runs OnClick through the dispatch.
    void Click();

    TMenuItem* Parent() const { return parent_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    QAction* Action() const { return action_; }
    QMenu* Submenu();

private:
    friend class TMainMenu;
    void Attach(TMenuItem* child);
    void ShowAction();
    TMenuItem* parent_;
    std::vector<TMenuItem*> items_;
    QAction* action_;
    QMenu* menu_ = nullptr;
    String caption_;
    bool checked_ = false, enabled_ = true, visible_ = true;
};

class TMainMenu : public TObject {
public:
    TMainMenu();
    ~TMainMenu() override;
    QMenuBar* Bar() const { return bar_; }
    // A top-level item of the bar.
    TMenuItem* Add(const String& name, const String& caption);
    const std::vector<TMenuItem*>& Items() const { return items_; }

private:
    QPointer<QMenuBar> bar_;
    std::vector<TMenuItem*> items_;
};
