#include "clock.h"

#include "application.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {
Clock* g_clock = nullptr;

RealClock& Real()
{
    static RealClock* c = new RealClock;   // lives to the end; timers may outlive statics
    return *c;
}
}

Clock& Clock::Current() { return g_clock ? *g_clock : Real(); }
void Clock::Install(Clock* c) { g_clock = c; }

RealClock::~RealClock()
{
    for (auto& [t, q] : timers_)
        delete q;
}

int64_t RealClock::NowMs() const
{
    // The time since boot, which goes on while the machine is suspended (the monotonic clock
    // of the toolkit's timers stands still then): a wait or a count that spans a suspend ends
    // when it would have, not that much later.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0) {
        static const int64_t origin = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
        return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 - origin;
    }
    static QElapsedTimer origin = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return origin.elapsed();
}

int64_t RealClock::TimeOfDayMs() const { return QTime::currentTime().msecsSinceStartOfDay(); }

void RealClock::Arm(TTimer* t)
{
    QTimer*& q = timers_[t];
    if (!q) {
        q = new QTimer;
        QObject::connect(q, &QTimer::timeout, [t] { t->Fire(); });
    }
    q->start(std::max(1, t->Interval()));
}

void RealClock::Disarm(TTimer* t)
{
    auto it = timers_.find(t);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

ManualClock::ManualClock() = default;

ManualClock::~ManualClock()
{
    for (auto& [t, d] : due_)
        t->armedOn_ = nullptr;
    if (g_clock == this)
        g_clock = nullptr;
}

void ManualClock::Arm(TTimer* t) { due_[t] = Due{now_ + std::max(1, t->Interval()), ++seq_}; }
void ManualClock::Disarm(TTimer* t) { due_.erase(t); }
bool ManualClock::IsArmed(const TTimer* t) const { return due_.count(const_cast<TTimer*>(t)) > 0; }

void ManualClock::Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A timer handler may run a nested loop that advances the clock itself (a box held open for a
// while): time then never runs backwards when the outer call goes on.
void ManualClock::Advance(int64_t ms)
{
    const int64_t target = now_ + ms;
    for (;;) {
        Pump(1);
        auto next = due_.end();
        for (auto it = due_.begin(); it != due_.end(); ++it)
            if (next == due_.end() || it->second.at < next->second.at ||
                (it->second.at == next->second.at && it->second.seq < next->second.seq))
                next = it;
        if (next == due_.end() || next->second.at > target)
            break;
        TTimer* t = next->first;
        now_ = std::max(now_, next->second.at);
        // Re-arm before firing, so a handler that stops or restarts the timer has the last word.
        next->second = Due{now_ + std::max(1, t->Interval()), ++seq_};
        t->Fire();
    }
    now_ = std::max(now_, target);
    Pump(1);
}

TTimer::TTimer(int interval) : interval_(interval) {}

TTimer::~TTimer()
{
    *alive_ = false;
    if (armedOn_)
        armedOn_->Disarm(this);
}

void TTimer::SetEnabled(bool on)
{
    enabled_ = on;
    Update();
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms;
    Update();
}

void TTimer::Update()
{
    if (armedOn_) {
        armedOn_->Disarm(this);
        armedOn_ = nullptr;
    }
    if (enabled_ && interval_ > 0) {
        armedOn_ = &Clock::Current();
        countedTo_ = armedOn_->NowMs();
        armedOn_->Arm(this);
    }
}

void TTimer::Fire()
{
    if (!enabled_)
        return;
    // Ticks come a little early or late; the count is of the periods nearest to the time that
    // has passed, and the time counted moves on by whole periods, so no drift adds up.
    const int64_t now = armedOn_ ? armedOn_->NowMs() : Clock::Current().NowMs();
    const int64_t period = std::max(1, interval_);
    periods_ = std::max<int64_t>(1, (now - countedTo_ + period / 2) / period);
    countedTo_ += periods_ * period;
    const std::shared_ptr<bool> alive = alive_;
    if (OnTimer)
        Dispatch(this, OnTimer);
    if (*alive)
        periods_ = 1;
}
