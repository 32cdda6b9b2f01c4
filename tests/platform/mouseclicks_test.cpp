// A real click of the mouse on each kind of control: one click runs OnClick once, and a check box
// changes its tick once, whether the toolkit clicks the widget itself (check boxes, push buttons,
// list rows, menu items) or the control clicks it on the release (everything painted by us).
#include "core/application.h"
#include "ui/eproundbtn.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"
#include "waitfor.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
class MouseClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 400, 300);
        form.Show();
    }
    TForm form;
};

void ClickMiddle(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
}

TEST_F(MouseClicks, OneClickRunsOnClickOnceOnEveryControl)
{
    struct Case {
        const char* name;
        // Builds the control on the form, binds the counter and returns what a click acts on.
        std::function<std::function<void()>(int& clicks)> make;
    };
    std::vector<std::unique_ptr<TObject>> keep;
    const Case cases[] = {
        {"check box", [&](int& clicks) -> std::function<void()> {
             auto* box = new TCheckBox(&form);
             keep.emplace_back(box);
             box->SetBounds(10, 10, 16, 16);
             box->OnClick = [&clicks](TObject*) { ++clicks; };
             return [box] { ClickMiddle(box->Widget()); };
         }},
        {"push button", [&](int& clicks) -> std::function<void()> {
             auto* b = new TButton(&form);
             keep.emplace_back(b);
             b->SetBounds(10, 40, 75, 25);
             b->SetCaption("Connect");
             b->OnClick = [&clicks](TObject*) { ++clicks; };
             return [b] { ClickMiddle(b->Widget()); };
         }},
        {"round button", [&](int& clicks) -> std::function<void()> {
             auto* b = new TepEfRndBtn(&form);
             keep.emplace_back(b);
             b->SetBounds(100, 40, 25, 25);
             b->SetCaption("1");
             b->OnClick = [&clicks](TObject*) { ++clicks; };
             return [b] { ClickMiddle(b->Widget()); };
         }},
        {"label", [&](int& clicks) -> std::function<void()> {
             auto* l = new TLabel(&form);
             keep.emplace_back(l);
             l->SetBounds(10, 70, 120, 16);
             l->SetCaption("Remember my Password.");
             l->OnClick = [&clicks](TObject*) { ++clicks; };
             return [l] { ClickMiddle(l->Widget()); };
         }},
        {"panel", [&](int& clicks) -> std::function<void()> {
             auto* p = new TPanel(&form);
             keep.emplace_back(p);
             p->SetBounds(150, 10, 60, 60);
             p->OnClick = [&clicks](TObject*) { ++clicks; };
             return [p] { ClickMiddle(p->Widget()); };
         }},
        {"list row", [&](int& clicks) -> std::function<void()> {
             auto* l = new TListBox(&form);
             keep.emplace_back(l);
             l->SetBounds(220, 10, 150, 100);
             l->Items.Add("Ann");
             l->Items.Add("Bob");
             l->OnClick = [&clicks](TObject*) { ++clicks; };
             return [l] {
                 QListWidget* w = l->List();
                 QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier,
                     w->visualItemRect(w->item(1)).center());
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        const auto click = c.make(clicks);
        click();
        EXPECT_EQ(clicks, 1);
        click();
        EXPECT_EQ(clicks, 2);
    }
}

// "Remember my Password." is ticked by one click and unticked by the next, by the mouse as by the
// space bar.
TEST_F(MouseClicks, ACheckBoxTicksOnceAClick)
{
    TCheckBox box(&form);
    box.SetBounds(10, 10, 16, 16);
    int clicks = 0;
    std::vector<bool> seen;
    box.OnClick = [&](TObject*) {
        ++clicks;
        seen.push_back(box.Checked());
    };
    ClickMiddle(box.Widget());
    EXPECT_TRUE(box.Checked());
    ClickMiddle(box.Widget());
    EXPECT_FALSE(box.Checked());
    box.Widget()->setFocus();
    QTest::keyClick(box.Widget(), Qt::Key_Space);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 3);
    // OnClick sees the tick as the click left it.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    // A press that leaves the box before the release clicks nothing.
    QTest::mousePress(box.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QTest::mouseRelease(box.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 3);
    // The program's own Click, as the class library's, toggles it and runs OnClick once.
    box.Click();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 4);
}

// A menu item picked with the mouse runs once, and its check mark stays the program's to set.
TEST_F(MouseClicks, AMenuItemPickedWithTheMouseRunsOnce)
{
    TMainMenu bar;
    TMenuItem* dauber = bar.Add("Dauber1", "Dauber");
    auto* autodauber = new TMenuItem(dauber, "Autodauber", "Auto Dauber");
    autodauber->SetChecked(false);
    int clicks = 0;
    autodauber->OnClick = [&](TObject*) {
        ++clicks;
        autodauber->SetChecked(!autodauber->Checked());
    };
    QMenu* menu = dauber->Submenu();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        menu->popup(QPoint(10, 10));
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(autodauber->Action()).center());
        EXPECT_EQ(clicks, round);
        EXPECT_EQ(autodauber->Checked(), round == 1);
        EXPECT_EQ(autodauber->Action()->isChecked(), round == 1);
        menu->hide();
    }
}
