/*
 * Helpers for answerers: answer at once, or keep a box open by running the application's modal
 * loop until time on the manual clock or a condition ends it.
 */
#include "modalbox.h"

int AnswerAtOnce(const MessageRecord& box) { return box.Buttons == mbYesNo ? int(mrYes) : int(mrOk); }

bool KeepOpenFor(ManualClock& clock, int64_t ms, int64_t stepMs, const std::function<void()>& each)
{
    const int64_t end = clock.NowMs() + ms;
    return App().RunModalLoop([&] {
        if (clock.NowMs() >= end)
            return true;
        if (each)
            each();
        // The last step is shortened: ms 250 with step 100 moves 100, 100, then 50.
        clock.Advance(std::min(stepMs, end - clock.NowMs()));
        return false;
    });
}

bool KeepOpenUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return App().RunModalLoop(condition, timeoutMs);
}
