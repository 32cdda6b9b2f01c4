// The game cycle of the test host: the sales countdown on the game channel, the game start with
// its calls, and the game over; then the next game's sales, again and again. A fault option
// plays one of the ways a game can go wrong.
#include "testhost.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// The client reveals one call every nine seconds and ends the game thirty seconds after the bingo.
constexpr int kRevealSeconds = 9;
constexpr int kAfterBingoSeconds = 30;

std::string GameText(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06d", n % 1000000);
    return text;
}
}

bool TestHost::FaultThisGame(const std::string& fault) const
{
    if (o_.Fault != fault)
        return false;
    const int every = std::max(1, o_.FaultEvery);
    return (gameNumber_ - o_.FirstGame) % every == 0;
}

bool TestHost::Hostile(const std::string& name) const
{
    size_t from = 0;
    while (from <= o_.Hostile.size()) {
        const size_t comma = std::min(o_.Hostile.find(',', from), o_.Hostile.size());
        if (o_.Hostile.compare(from, comma - from, name) == 0 && !name.empty())
            return true;
        from = comma + 1;
    }
    return false;
}

std::string TestHost::CallsForGame()
{
    std::vector<int> balls;
    if (boughtGame_ == gameNumber_) {
        // Face text: 25 characters a face, column by column, number + 50; the centre is free.
        for (size_t i = 0; i < boughtFaces_.size(); ++i) {
            const int n = static_cast<unsigned char>(boughtFaces_[i]) - 50;
            if (i % 25 != 12 && n >= 1 && n <= 75 && std::find(balls.begin(), balls.end(), n) == balls.end())
                balls.push_back(n);
        }
    }
    std::vector<int> rest;
    for (int n = 1; n <= 75; ++n)
        if (std::find(balls.begin(), balls.end(), n) == balls.end())
            rest.push_back(n);
    std::shuffle(rest.begin(), rest.end(), rng_);
    balls.insert(balls.end(), rest.begin(), rest.end());
    std::string calls;
    for (int i = 0; i < o_.Calls; ++i)
        calls += static_cast<char>(balls[static_cast<size_t>(i)] + 50);
    return calls;
}

std::string TestHost::GameStartLine()
{
    lastCalls_ = CallsForGame();
    const std::string number = FaultThisGame("other-game") ? GameText(gameNumber_ + 500) : GameNumber();
    const std::string calls = FaultThisGame("no-calls") ? std::string() : lastCalls_;
    const std::string picture = FaultThisGame("damaged-pattern") ? "broken.gif"
        : FaultThisGame("no-pattern-file")                       ? "nopattern.gif"
                                                                 : PatternPictureName();
    return "PPLGS" + Field('0', "B") + Field('8', number) + Field('A', calls) + Field('9', picture) +
        Field('7', PatternCode()) + Field('2', o_.Jackpot) + Field('3', std::to_string(gameClients_.size())) +
        Field('5', std::to_string(o_.BingoIndex)) + Field('6', std::to_string(o_.EndIndex));
}

int TestHost::GameLength() const
{
    return o_.GameSeconds > 0 ? o_.GameSeconds
        : kRevealSeconds * (1 + std::clamp(std::min(o_.BingoIndex, o_.EndIndex), 0, 80)) + kAfterBingoSeconds + 2 * kRevealSeconds;
}

int TestHost::SecondsToNextGame() const
{
    return running_ ? std::max(0, GameLength() - gameTicks_) + o_.SalesSeconds : secondsToStart_;
}

void TestHost::Tick()
{
    if (running_) {
        // The client has closed its game channel for the game and ends it by itself; the host
        // waits as long as its reveal takes, then the next game's sales begin.
        if (++gameTicks_ >= GameLength()) {
            // The game's end is for those who played it: a client that came on the channel
            // since waits for the next game and is not told of one it is not in.
            Note("game: > " + GameOverLine());
            const std::string over = GameOverLine() + "\r\n";
            for (QTcpSocket* s : gameClients_)
                if (FaultThisGame("stray-game-over") || std::count(players_.begin(), players_.end(), s))
                    s->write(over.data(), static_cast<qint64>(over.size()));
            running_ = false;
            ++gameNumber_;
            secondsToStart_ = o_.SalesSeconds;
        }
        return;
    }
    const bool early = FaultThisGame("early-start") && secondsToStart_ <= o_.SalesSeconds / 2;
    if (secondsToStart_ > 0 && !early) {
        if (secondsToStart_ == o_.SalesSeconds / 2)
            PlayGameChannelFault();
        if (!FaultThisGame("silent"))
            Broadcast(StatusLine());
        --secondsToStart_;
        return;
    }
    const std::string start = GameStartLine();
    Note("game: > " + start);
    Broadcast(start);
    players_.assign(gameClients_.begin(), gameClients_.end());
    running_ = true;
    ++gamesStarted_;
    gameTicks_ = 0;
}

void TestHost::PlayGameChannelFault()
{
    if (FaultThisGame("stray-game-over")) {
        // The bingo and the end of the game before, late, to clients waiting for this one.
        for (const std::string& line : {std::string("PPLGS$0E%0"), GameOverLine()}) {
            Note("game: > " + line);
            Broadcast(line);
        }
    }
    if (FaultThisGame("close-game-channel")) {
        Note("game: closing the game channel of " + std::to_string(gameClients_.size()) + " clients");
        const std::vector<QTcpSocket*> closing = std::exchange(gameClients_, {});
        for (QTcpSocket* s : closing) {
            QObject::disconnect(s, nullptr, this, nullptr);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->disconnectFromHost();
        }
    }
}
