#pragma once
// One clock for timers and "now". The program runs on the real clock; tests install the manual
// clock and move time forward themselves, so timed behaviour runs without waiting.
#include "sysutils.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TTimer;
class QTimer;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; only differences matter. TimeOfDayMs is the
    // wall-clock time of day.
    virtual int64_t NowMs() const = 0;
    virtual int64_t TimeOfDayMs() const = 0;
    // A timer (re)starts its period from now, or stops.
    virtual void Arm(TTimer* t) = 0;
    virtual void Disarm(TTimer* t) = 0;

    static Clock& Current();
    // Installs a clock; timers armed on the previous clock stay there. nullptr restores the real one.
    static void Install(Clock* c);
};

class RealClock : public Clock {
public:
    ~RealClock() override;
    int64_t NowMs() const override;
    int64_t TimeOfDayMs() const override;
    void Arm(TTimer* t) override;
    void Disarm(TTimer* t) override;

private:
    std::map<TTimer*, QTimer*> timers_;
};

class ManualClock : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    int64_t NowMs() const override { return now_; }
    int64_t TimeOfDayMs() const override { return timeOfDay0_ + now_; }
    void Arm(TTimer* t) override;
    void Disarm(TTimer* t) override;
    // Moves time forward by ms without firing anything, as while the program is stopped or the
    // machine suspended: the timers that fell due meanwhile fire once each at the next Advance.
    void Skip(int64_t ms) { now_ += ms; }
    // Moves time forward by ms, firing every timer that falls due on the way, in order of due
    // time; pending socket and other events are processed before each timer fires and at the end.
    // A timer handler may call it again from a nested loop (a box held open); the outer call
    // then goes on from the later time.
    void Advance(int64_t ms);
    // Processes pending events without moving time (lets socket data arrive).
    static void Pump(int rounds = 3);
    bool IsArmed(const TTimer* t) const;

private:
    int64_t now_ = 0;
    int64_t timeOfDay0_ = 12 * 3600 * 1000;
    uint64_t seq_ = 0;
    struct Due {
        int64_t at;
        uint64_t seq;
    };
    std::map<TTimer*, Due> due_;
};

// The class library's timer: Interval in ms, Enabled, OnTimer. Setting Enabled or Interval
// restarts the period; each tick runs through the event dispatch.
class TTimer {
public:
    explicit TTimer(int interval = 1000);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    std::function<void()> OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);

    // Called by the clock when the period has passed.
    void Fire();
    // During OnTimer: the whole periods that have passed on the clock since the tick before (or
    // since the timer was started), at least 1 (and 1 outside a tick). A program that was
    // stopped, or a machine that was suspended, gets one late tick for all the periods it
    // missed, and this says how many.
    int64_t Periods() const { return periods_; }

private:
    friend class ManualClock;
    void Update();
    bool enabled_ = false;
    int interval_;
    Clock* armedOn_ = nullptr;
    int64_t countedTo_ = 0;   // clock time up to which periods have been counted
    int64_t periods_ = 1;
    // False once the timer is gone: a handler may delete the timer that fired it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
