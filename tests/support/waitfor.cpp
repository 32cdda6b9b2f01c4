#include "waitfor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        // What is already pending is handled once more after the time is up, so a test that was
        // kept off the processor for the whole wait still sees it.
        const bool late = t.elapsed() > timeoutMs;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (late)
            return condition();
        QThread::usleep(200);
    }
    return true;
}

void PumpEventsFor(int ms)
{
    (void)WaitFor([] { return false; }, ms);
}
