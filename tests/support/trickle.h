#pragma once
// A reply that trickles: a held reply's body sent on a piece at a time on the manual clock. Each
// time the client has all that went out, the clock moves on by stepMs and the next piece goes,
// so the client sees a line of exactly piece bytes every stepMs however busy the machine is. It
// runs from the event loop while the client waits, until the body is out or it is stopped.
#include "core/clock.h"
#include "httpresponder.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

class Trickle {
public:
    // rest: the body after the part the reply itself sent (sentBefore bytes); received: the
    // body bytes the client holds.
    Trickle(HttpResponder& web, ManualClock& clock, std::string rest, size_t piece, int64_t stepMs,
        std::function<int64_t()> received, int64_t sentBefore);
    void Stop() { timer_.stop(); }
    // Pieces sent so far.
    int Steps() const { return steps_; }

private:
    void Tick();
    HttpResponder& web_;
    ManualClock& clock_;
    std::string rest_;
    size_t piece_;
    int64_t stepMs_;
    std::function<int64_t()> received_;
    int64_t sent_;
    int steps_ = 0;
    QTimer timer_;
};
