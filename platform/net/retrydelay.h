#pragma once
// A pause before a failed connection attempt is made again: one pending action, run once on
// the program's clock after the pause, so a host that refuses every connection is not hammered
// in a tight loop.
#include "core/clock.h"

#include <functional>

class TRetryDelay {
public:
    explicit TRetryDelay(int pauseMs = 1000);
    TRetryDelay(const TRetryDelay&) = delete;
    TRetryDelay& operator=(const TRetryDelay&) = delete;

    // Runs action after the pause (through the event dispatch); a pending action is replaced.
    void Schedule(std::function<void()> action);
    void Cancel();
    bool Pending() const { return timer_.Enabled(); }
    int PauseMs() const { return timer_.Interval(); }

private:
    TTimer timer_;
    std::function<void()> action_;
};
