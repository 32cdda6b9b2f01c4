// The test host's card sales and winners: a buy takes the price of its faces off the balance and
// returns the bought faces with a ticket of the coming game, or one of the host's refusals; the
// winners request names the last game's winners.
#include "testhost.h"

#include <algorithm>
#include <cstdio>

namespace {
// "12.34" as 1234; anything unreadable counts as 0.
long long Cents(const std::string& amount)
{
    long long whole = 0, cents = 0;
    int digits = 0;
    bool point = false;
    for (char c : amount) {
        if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (!point)
                whole = std::min(whole * 10 + (c - '0'), 1000000000LL);
            else if (digits < 2)
                cents = cents * 10 + (c - '0'), ++digits;
        } else {
            return 0;
        }
    }
    if (digits == 1)
        cents *= 10;
    return whole * 100 + cents;
}

std::string Amount(long long cents)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
    return buf;
}
}

std::string TestHost::BalanceText()
{
    if (balanceCents_ < 0)
        balanceCents_ = Cents(o_.Balance);
    return Amount(balanceCents_);
}

std::string TestHost::BuyReply(const std::string& line)
{
    if (!o_.Refusal.empty())
        return "PPL!LOGINNO" + o_.Refusal;
    if (!o_.BuyRefusal.empty())
        return "PPL!LOGINNO" + o_.BuyRefusal;
    if (buysGame_ != gameNumber_) {
        buysGame_ = gameNumber_;
        buysThisGame_ = 0;
    }
    if (o_.MaxCards > 0 && buysThisGame_ >= o_.MaxCards)
        return "PPL!LOGINNOMaximum Cards per game reached";
    if (running_ || secondsToStart_ <= 0)
        return "PPL!LOGINNOGame is being set up, sales are closed";
    int faces = 4;
    try {
        faces = std::clamp(std::stoi(Between(line, "#!NC", "#!LA")), 1, 4);
    } catch (...) {
    }
    BalanceText();
    const long long price = Cents(o_.CardPrice) * faces;
    if (price > balanceCents_)
        return "PPL!LOGINNOSorry your Account balance is too low";
    balanceCents_ -= price;
    ++buysThisGame_;
    ++ticket_;
    char ticket[32];
    std::snprintf(ticket, sizeof ticket, "%s.%05d.%05d", GameNumber().c_str(), ticket_ % 100000,
        (serial_ + ticket_) % 100000);
    // The faces offered for the serial, the first of them as many as were bought.
    const std::string serial = Between(line, "#!AT", "#!SK");
    const auto offered = offered_.find(serial);
    const std::string bought = offered != offered_.end() ? offered->second.substr(0, 25 * faces) : FaceText(faces);
    if (boughtGame_ != gameNumber_) {
        boughtGame_ = gameNumber_;
        boughtFaces_.clear();
    }
    boughtFaces_ += bought;
    if (FaultThisGame("credits"))
        balanceCents_ = 0;
    // The first buy of each game is confirmed with faces holding 76 and 0.
    const bool outOfRange = Hostile("out-of-range-card") && buysThisGame_ == 1;
    if (outOfRange)
        Note("request: the buy is confirmed with faces beginning \"~2\" (hostile)");
    std::string confirmed = outOfRange ? OutOfRangeFaces(bought) : bought;
    // The first buy of each game is confirmed with its faces one character short.
    if (Hostile("short-faces") && buysThisGame_ == 1) {
        confirmed = ShortFaces(confirmed, confirmed.size() - 1);
        Note("request: the buy is confirmed with its faces one character short (hostile)");
    }
    return "PPL!LOGINOK" + std::string(ticket) + Field('0', Amount(balanceCents_)) + Field('B', confirmed) +
        Field('C', serial);
}

void TestHost::TakeRequestPortDown()
{
    if (portDownGame_ == gameNumber_ || !request_.isListening())
        return;
    portDownGame_ = gameNumber_;
    const quint16 port = request_.serverPort();
    const int ms = o_.PortDownMs > 0 ? o_.PortDownMs : (secondsToStart_ + 2) * std::max(1, o_.TickMs);
    request_.close();
    Note("request: port down for " + std::to_string(ms) + " ms");
    QTimer::singleShot(ms, this, [this, port] {
        if (!tick_.isActive())
            return;   // the host has been stopped
        if (request_.listen(QHostAddress::LocalHost, port))
            Note("request: port back");
        else
            Note("request: cannot listen again on port " + std::to_string(port));
    });
}

std::string TestHost::Offer(int serial, int faces)
{
    std::string text = FaceText(faces);
    if (offered_.size() > 10000)   // a client that asks for ever more slots
        offered_.clear();
    offered_[std::to_string(serial)] = text;
    return text;
}

std::string TestHost::WinnersReply(const std::string&) const
{
    return "PPL!LOGINOK" + Field('1', o_.Jackpot) + Field('2', o_.Winners) + Field('3', o_.WinnersNote);
}

std::string TestHost::ShortFaces(const std::string& faces, size_t keep)
{
    return faces.substr(0, std::min(keep, faces.size()));
}

std::string TestHost::OutOfRangeFaces(const std::string& faces)
{
    std::string bad = faces;
    bad.resize(std::max<size_t>(bad.size(), 2), '3');
    bad[0] = '~';   // 126 - 50: 76
    bad[1] = '2';   // 50 - 50: 0
    return bad;
}
