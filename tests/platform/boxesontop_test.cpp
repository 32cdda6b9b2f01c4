// A window that the program shows while a message box waits for its answer never covers the box:
// the box is raised again above it and keeps the keys, with no window manager to stack it; nor
// does it cover a window that stays on top.
// Real boxes on the screen (no answerer) and real forms.
#include "core/application.h"
#include "modalbox.h"
#include "ui/forms.h"
#include "waitfor.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {
// The top-level windows in the order they were raised, the last raised last.
class RaiseRecorder : public QObject {
public:
    RaiseRecorder() { qApp->installEventFilter(this); }
    ~RaiseRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ZOrderChange)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                raised.push_back(w);
        return false;
    }
    QWidget* Last() const { return raised.empty() ? nullptr : raised.back(); }
    std::vector<QWidget*> raised;
};

// Opens a real box and runs whileOpen once it is on the screen; then presses its OK.
void WithBoxOpen(const String& text, const std::function<void(QMessageBox*)>& whileOpen)
{
    ScopedAnswerer onScreen(TApplication::Answerer{});
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || ran || box->text() != QString::fromLatin1(text.c_str()))
            return;
        ran = true;
        poll.stop();
        whileOpen(box);
        box->accept();
    });
    poll.start();
    ShowMessage(text);
    EXPECT_TRUE(ran);
}
}

TEST(BoxesOnTop, AWindowShownWhileABoxIsOpenIsShownBeneathIt)
{
    TForm main, news, login;
    main.SetBounds(0, 0, 600, 400);
    news.SetBounds(50, 50, 513, 290);
    login.SetBounds(63, 137, 412, 125);
    login.SetFormStyle(fsStayOnTop);
    main.Show();
    struct Case {
        const char* name;
        TForm* form;
        std::function<void()> before;
    } cases[] = {
        {"a window shown for the first time", &news, [&] { news.Hide(); }},
        {"a window shown again while it is shown", &news, [&] { news.Show(); }},
        {"a window that stays on top", &login, [&] { login.Hide(); }},
        {"the main window", &main, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        WithBoxOpen("Your alias is TestPlayer", [&](QMessageBox* box) {
            RaiseRecorder rec;
            c.form->Show();
            ASSERT_TRUE(c.form->Widget()->isVisible());
            // The form was raised, and the box after it.
            ASSERT_GE(rec.raised.size(), 2u);
            EXPECT_EQ(rec.raised.front(), c.form->Widget());
            EXPECT_EQ(rec.Last(), box);
            // The player's next key goes to the box.
            EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == box; }, 2000));
        });
    }
    // With no box open a window shown comes on top, and nothing else is raised.
    login.Hide();
    news.Hide();
    RaiseRecorder rec;
    news.Show();
    EXPECT_EQ(rec.raised, std::vector<QWidget*>{news.Widget()});
}

// Two boxes open, one inside the other's loop: a window shown under them leaves them stacked as
// they were, the last opened on top with the keys.
TEST(BoxesOnTop, BoxesKeepTheirOrderAboveAWindowShownUnderThem)
{
    TForm news;
    news.SetBounds(50, 50, 513, 290);
    WithBoxOpen("first", [&](QMessageBox* first) {
        Dispatch(&news, [&] {
            WithBoxOpen("second", [&](QMessageBox* second) {
                ASSERT_NE(first, second);
                RaiseRecorder rec;
                news.Show();
                ASSERT_GE(rec.raised.size(), 3u);
                EXPECT_EQ(rec.raised[rec.raised.size() - 2], first);
                EXPECT_EQ(rec.Last(), second);
                EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == second; }, 2000));
            });
        });
    });
    news.Hide();
}

// A window shown while one that stays on top is shown (the alias window, the login dialog) comes
// beneath it; one that stays on top comes above the rest, and a hidden one stays hidden.
TEST(BoxesOnTop, AWindowShownComesBeneathTheWindowsThatStayOnTop)
{
    TForm news, alias, login;
    news.SetBounds(50, 50, 513, 290);
    alias.SetBounds(285, 292, 453, 184);
    alias.SetFormStyle(fsStayOnTop);
    login.SetBounds(63, 137, 412, 125);
    login.SetFormStyle(fsStayOnTop);
    alias.Show();
    {
        RaiseRecorder rec;
        news.Show();
        EXPECT_EQ(rec.raised, (std::vector<QWidget*>{news.Widget(), alias.Widget()}));
    }
    {
        RaiseRecorder rec;
        login.Show();
        EXPECT_EQ(rec.raised, std::vector<QWidget*>{login.Widget()});
    }
    {
        login.Hide();
        RaiseRecorder rec;
        news.Show();
        EXPECT_EQ(rec.raised, (std::vector<QWidget*>{news.Widget(), alias.Widget()}));
        EXPECT_FALSE(login.Widget()->isVisible());
    }
}
