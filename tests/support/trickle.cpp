/*
 * Sends a held reply's remaining body out a piece at a time from a 2 ms timer, moving the manual
 * clock on by stepMs before each piece.
 */
#include "trickle.h"

Trickle::Trickle(HttpResponder& web, ManualClock& clock, std::string rest, size_t piece, int64_t stepMs,
    std::function<int64_t()> received, int64_t sentBefore)
    : web_(web), clock_(clock), rest_(std::move(rest)), piece_(piece), stepMs_(stepMs),
      received_(std::move(received)), sent_(sentBefore)
{
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

void Trickle::Tick()
{
    // Waits while no reply is held or while the client still lacks bytes already sent, so a piece
    // goes only after the one before it has arrived.
    if (web_.Held() == 0 || received_() < sent_)
        return;
    if (rest_.empty()) {
        timer_.stop();
        return;
    }
    clock_.Advance(stepMs_);
    const std::string piece = rest_.substr(0, piece_);
    rest_.erase(0, piece.size());
    sent_ += int64_t(piece.size());
    ++steps_;
    web_.SendHeld(piece);
}
