#include "application.h"

#include "codepage.h"
#include "exceptions.h"
#include "object.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

TApplication& App()
{
    static TApplication app;
    return app;
}

namespace {
// Set while the program's static objects are made, before anything can show a box.
constinit TApplicationScreen Display;

// The answer of a box that is held back: the one that changes nothing.
int HeldAnswer(TMsgButtons buttons)
{
    switch (buttons) {
    case mbYesNo: return mrNo;
    case mbOKCancel: return mrCancel;
    default: return mrOk;
    }
}
}

int TApplication::MessageBox(const String& text, const String& caption, TMsgButtons buttons)
{
    return ShowBox(MessageRecord{caption, text, buttons, false}, HeldAnswer(buttons));
}

void TApplication::HandleException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;   // silent by design
    const auto* ours = dynamic_cast<const Exception*>(&e);
    ShowBox(MessageRecord{Title, ours ? ours->Message() : String(e.what()), mbOK, true}, mrOk);
}

void TApplication::ClearMessages()
{
    messages_.clear();
    lastError_.clear();
    heldBack_ = 0;
}

void TApplication::Record(const MessageRecord& rec)
{
    messages_.push_back(rec);
    while (messages_.size() > KeptMessages)
        messages_.pop_front();
    if (rec.IsError)
        lastError_ = rec.Text;
}

// While a box is open its nested loop goes on reading the channel whose line opened it; a peer
// that sends one bad line after another would otherwise stack boxes until the stack runs out.
int TApplication::ShowBox(const MessageRecord& rec, int heldAnswer)
{
    const void* source = currentSource_;
    const bool sourceHasBox =
        source && std::find(openSources_.begin(), openSources_.end(), source) != openSources_.end();
    if (sourceHasBox || modalDepth_ >= MaxModalDepth) {
        ++heldBack_;
        ++heldSinceOpen_;
        if (OnHeldBack) {
            auto told = OnHeldBack;
            try {
                told(rec, heldSinceOpen_);
            } catch (...) {
                // a status line that cannot be written is no reason to lose the event
            }
        }
        return heldAnswer;
    }
    Record(rec);
    openSources_.push_back(source);
    // The events that the box's own loop handles are events of their own sources.
    currentSource_ = nullptr;
    struct Closing {
        TApplication& app;
        const void* source;
        ~Closing()
        {
            app.currentSource_ = source;
            auto it = std::find(app.openSources_.rbegin(), app.openSources_.rend(), source);
            if (it != app.openSources_.rend())
                app.openSources_.erase(std::next(it).base());
            if (app.openSources_.empty())
                app.heldSinceOpen_ = 0;
        }
    } closing{*this, source};
    if (answerer_)
        return answerer_(rec);
    return ShowOnScreen(rec);
}

int TApplication::ShowOnScreen(const MessageRecord& rec)
{
    if (!Display.ShowBox) {
        std::fprintf(stderr, "%s: %s\n", rec.Caption.c_str(), rec.Text.c_str());
        return HeldAnswer(rec.Buttons);
    }
    ++modalDepth_;
    const int pressed = Display.ShowBox(rec);
    --modalDepth_;
    return pressed;
}

void TApplication::KeepBoxesOnTop()
{
    if (Display.KeepBoxesOnTop)
        Display.KeepBoxesOnTop();
}

void TApplication::HandleUnknownException() { HandleException(Exception("Unknown error")); }

void TApplication::Beep()
{
    ++beeps_;
    if (!answerer_ && Display.Beep)
        Display.Beep();
}

int TApplication::Run()
{
    if (terminated_)
        return 0;
    running_ = true;
    const int rc = Display.Exec ? Display.Exec() : QCoreApplication::exec();
    running_ = false;
    return rc;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Without a running loop (tests drive the windows themselves) there is nothing to leave, and
    // Qt would make every later loop return at once.
    if (running_)
        QCoreApplication::exit(0);
}

bool TApplication::RunModalLoop(const std::function<bool()>& step, int realTimeoutMs)
{
    if (modalDepth_ >= MaxModalDepth)
        return false;   // the stack holds no deeper loop
    QEventLoop loop;
    QTimer round;
    QElapsedTimer real;
    real.start();
    bool done = false;
    bool inStep = false;
    round.setInterval(0);
    QObject::connect(&round, &QTimer::timeout, &loop, [&] {
        if (inStep || done)
            return;
        // The round waits while its step runs, so events processed inside the step (a clock
        // that moves on) see an idle loop once the rest is done.
        round.stop();
        inStep = true;
        done = step();
        inStep = false;
        if (done || real.elapsed() > realTimeoutMs)
            loop.quit();
        else
            round.start();
    });
    const void* source = currentSource_;
    currentSource_ = nullptr;
    ++modalDepth_;
    round.start();
    loop.exec();
    --modalDepth_;
    currentSource_ = source;
    return done;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Dispatch(const std::function<void()>& handler) { Dispatch(App().CurrentSource(), handler); }

void Dispatch(const void* source, const std::function<void()>& handler)
{
    TApplication& app = App();
    const void* outer = app.currentSource_;
    app.currentSource_ = source;
    try {
        handler();
    } catch (const std::exception& e) {
        app.HandleException(e);
    } catch (...) {
        app.HandleUnknownException();
    }
    app.currentSource_ = outer;
}

void Fire(const TNotifyEvent& e, TObject* sender)
{
    if (e)
        Dispatch(sender, [&] { e(sender); });
}

namespace {
QObject* LoopContext()
{
    static QObject* context = new QObject;   // lives to the end; posted calls may outlive statics
    return context;
}
}

void PostToLoop(std::function<void()> fn)
{
    QMetaObject::invokeMethod(LoopContext(), std::move(fn), Qt::QueuedConnection);
}

void SetApplicationScreen(const TApplicationScreen& screen) { Display = screen; }

void ShowMessage(const String& text) { App().MessageBox(text, App().Title, mbOK); }
void Beep() { App().Beep(); }
