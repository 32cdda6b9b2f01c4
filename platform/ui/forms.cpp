/*
 * Builds each form as a top-level Qt window with a vertical layout holding the client widget and,
 * once set, the main menu bar. A process-wide list of forms lets showing one window re-raise the
 * stay-on-top forms. An event filter on the client area realigns children and fires OnResize
 * whenever the client resizes. The form's own events keep its stored size current and turn a user
 * close into a hide.
 */
#include "forms.h"

#include "core/application.h"
#include "ui/menus.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
// Every form there is, in the order they were made.
std::vector<TForm*>& AllForms()
{
    // A function-local static exists before the first form constructor registers itself.
    static std::vector<TForm*> forms;
    return forms;
}

class ClientFilter : public QObject {
public:
    explicit ClientFilter(TForm* f) : form_(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            form_->Realign();
            Fire(form_->OnResize, form_);
        }
        // Returning false leaves the resize for the client widget to handle as usual.
        return false;
    }

private:
    TForm* form_;
};
}

TForm::TForm() : TWinControl(nullptr, new QWidget(nullptr, Qt::Window))
{
    // Forms start hidden; SetVisible(true) shows them and fires OnShow.
    visible_ = false;
    widget_->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(widget_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    client_ = new QWidget(widget_);
    client_->setAutoFillBackground(true);
    lay->addWidget(client_, 1);
    clientFilter_ = new ClientFilter(this);
    client_->installEventFilter(clientFilter_);
    SetColor(clBtnFace);
    AllForms().push_back(this);
}

TForm::~TForm()
{
    auto& forms = AllForms();
    // Unregistering here keeps SetVisible from reaching a destroyed form through the list.
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    client_->removeEventFilter(clientFilter_);
    delete clientFilter_;
}

void TForm::Created()
{
    // The guard makes OnCreate fire only once, however often Created is called.
    if (created_)
        return;
    created_ = true;
    Fire(OnCreate, this);
}

void TForm::SetClientSize(int width, int height)
{
    // The menu bar's height is added so the client area gets the requested size; with no menu it
    // is 0.
    int menuH = menu_ ? menu_->Bar()->sizeHint().height() : 0;
    SetBounds(left_, top_, width, height + menuH);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    widget_->move(left, top);
    widget_->resize(width, height);
}

void TForm::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    Qt::WindowFlags f = widget_->windowFlags();
    if (s == bsDialog || s == bsSingle || s == bsToolWindow)
        widget_->setFixedSize(width_, height_);
    if (s == bsNone)
        f |= Qt::FramelessWindowHint;
    widget_->setWindowFlags(f);
}

void TForm::SetBorderIcons(bool shown)
{
    Qt::WindowFlags f = widget_->windowFlags();
    if (!shown) {
        // Customizing the window with only a title hint drops the close, minimize, maximize and
        // system menu buttons.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        f &= ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint);
    }
    widget_->setWindowFlags(f);
}

void TForm::SetFormStyle(TFormStyle s)
{
    formStyle_ = s;
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, s == fsStayOnTop);
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
    if (menu)
        static_cast<QVBoxLayout*>(widget_->layout())->setMenuBar(menu->Bar());
}

void TForm::SetVisible(bool v)
{
    bool was = visible_;
    visible_ = v;
    if (v) {
        widget_->show();
        widget_->raise();
        // With no window manager nothing keeps a window that stays on top above the others:
        // those shown now are raised again above this one.
        if (formStyle_ != fsStayOnTop)
            for (TForm* f : AllForms())
                if (f != this && f->formStyle_ == fsStayOnTop && f->widget_->isVisible())
                    f->widget_->raise();
        // A box waiting for its answer stays above the window shown now.
        App().KeepBoxesOnTop();
        // OnShow fires only on a change from hidden to visible; showing again only raises the
        // window.
        if (!was)
            Fire(OnShow, this);
    } else {
        widget_->hide();
        if (was)
            Fire(OnHide, this);
    }
}

void TForm::Close()
{
    // OnClose fires before hiding, and OnHide then follows only if the form was visible.
    Fire(OnClose, this);
    SetVisible(false);
}

void TForm::Repaint()
{
    widget_->update();
    client_->update();
}

void TForm::ApplyCaption() { widget_->setWindowTitle(ToQ(caption_)); }

bool TForm::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::Close) {
        // A window closed by the user hides, as the class library's default close action does.
        Fire(OnClose, this);
        if (visible_) {
            // visible_ is cleared directly rather than through SetVisible, since the window is
            // already closing, and OnHide fires once.
            visible_ = false;
            Fire(OnHide, this);
        }
        return false;
    }
    if (e->type() == QEvent::Resize) {
        // Keeps the stored size in step with user resizing, which SetBorderStyle and SetBounds
        // callers rely on.
        width_ = widget_->width();
        height_ = widget_->height();
        return false;
    }
    return TControl::HandleEvent(e);
}
