#include "application.h"

#include "codepage.h"
#include "exceptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

TApplication& App()
{
    static TApplication app;
    return app;
}

int TApplication::MessageBox(const String& text, const String& caption, TMsgButtons buttons)
{
    MessageRecord rec{caption, text, buttons, false};
    messages_.push_back(rec);
    if (answerer_)
        return answerer_(rec);
    QMessageBox box;
    box.setWindowTitle(AnsiToQ(caption.c_str()));
    box.setText(AnsiToQ(text.c_str()));
    if (buttons == mbYesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (buttons == mbOKCancel)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrOk;
    }
}

void TApplication::HandleException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;   // silent by design
    MessageRecord rec{Title, e.what(), mbOK, true};
    messages_.push_back(rec);
    if (answerer_) {
        answerer_(rec);
        return;
    }
    QMessageBox box(QMessageBox::Critical, AnsiToQ(Title.c_str()),
        AnsiToQ(e.what()), QMessageBox::Ok);
    box.exec();
}

void TApplication::HandleUnknownException() { HandleException(Exception("Unknown error")); }

void TApplication::Beep()
{
    ++beeps_;
    if (!answerer_)
        QApplication::beep();
}

String TApplication::LastError() const
{
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
        if (it->IsError)
            return it->Text;
    return String();
}

int TApplication::Run()
{
    if (terminated_)
        return 0;
    running_ = true;
    const int rc = QApplication::exec();
    running_ = false;
    return rc;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Without a running loop (tests drive the windows themselves) there is nothing to leave, and
    // Qt would make every later loop return at once.
    if (running_)
        QApplication::exit(0);
}

bool TApplication::RunModalLoop(const std::function<bool()>& step, int realTimeoutMs)
{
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
    ++modalDepth_;
    round.start();
    loop.exec();
    --modalDepth_;
    return done;
}

void TApplication::ProcessMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

void Dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        App().HandleException(e);
    } catch (...) {
        App().HandleUnknownException();
    }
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

void ShowMessage(const String& text) { App().MessageBox(text, App().Title, mbOK); }
void Beep() { App().Beep(); }
