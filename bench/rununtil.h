#pragma once
// Runs the event loop until a condition holds or a limit of real time has passed.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

// False on the limit. The condition is looked at every pollMs, which costs next to nothing
// beside the client.
inline bool RunUntil(const std::function<bool()>& condition, int limitMs, int pollMs = 100)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || t.elapsed() > limitMs)
            loop.quit();
    });
    poll.start(pollMs);
    if (!condition())
        loop.exec();
    return condition();
}
