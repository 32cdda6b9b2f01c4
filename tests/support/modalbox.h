#pragma once
// Message boxes that stay open in a real nested event loop, as a player's box would, so tests
// can see what happens while one is open: lines on the channels, timer ticks on the manual
// clock, media notices, another box.
#include "core/application.h"
#include "core/clock.h"

#include <cstdint>
#include <functional>

// What the test entry installs: every box is answered at once, OK or Yes.
int AnswerAtOnce(const MessageRecord& box);

// Installs an answerer for one test; the one that answers at once comes back when it goes.
class ScopedAnswerer {
public:
    explicit ScopedAnswerer(TApplication::Answerer a) { App().SetAnswerer(std::move(a)); }
    ~ScopedAnswerer() { App().SetAnswerer(AnswerAtOnce); }
    ScopedAnswerer(const ScopedAnswerer&) = delete;
    ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;
};

// Called from an answerer: keeps the box open while the manual clock moves on by stepMs each
// round of the nested loop, until ms have passed on it. each runs before every step.
bool KeepOpenFor(ManualClock& clock, int64_t ms, int64_t stepMs = 100,
    const std::function<void()>& each = {});
// Called from an answerer: keeps the box open until condition holds (real events only; the
// clock stands still). False when it did not hold within the guard time.
bool KeepOpenUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
