/*
 * Runs one stored action once, a full pause after the latest Schedule; Cancel drops it.
 */
#include "retrydelay.h"

TRetryDelay::TRetryDelay(int pauseMs) : timer_(pauseMs)
{
    timer_.OnTimer = [this] {
        timer_.SetEnabled(false);
        // Taken out first, so the running action may call Schedule again.
        auto action = std::move(action_);
        action_ = nullptr;
        if (action)
            action();
    };
}

void TRetryDelay::Schedule(std::function<void()> action)
{
    action_ = std::move(action);
    timer_.SetEnabled(false);
    timer_.SetEnabled(true);
}

void TRetryDelay::Cancel()
{
    timer_.SetEnabled(false);
    action_ = nullptr;
}
