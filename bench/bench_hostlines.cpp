// Host lines per second that the line socket and the game-channel routing take in on loopback:
// a local server writes sales-status lines as fast as it can, the client splits, routes and
// reads the fields of each one. Each round counts only when every line arrived, was taken as a
// sales status and had its fields read; the rate is the median of the rounds, the best beside it.
// A round that does not run whole (a line the client cannot read, the connection ended early,
// lines that stop coming) stops the benchmark with its reason.
//   bench_hostlines [lines, default 500000] [rounds, default 5] [a fault of the local server, to
//   see the checks stop it: "cut" sends every line without its last field, "close" ends the
//   connection after half of the lines]
#include "core/application.h"
#include "game/hostprotocol.h"
#include "net/basicclientsocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const std::string kLine = "PPLGS$0A%0$8000123%8$7A01000001%7$2250.00%2$312%3$417%4\r\n";
// The same line cut short: its last field is gone.
const std::string kCutLine = "PPLGS$0A%0$8000123%8$7A01000001%7$2250.00%2$312%3\r\n";

// The reason a round stopped, as a line of text: a box's text is shown within this many bytes.
constexpr size_t kReasonBytes = 300;

std::string Printable(const std::string& text)
{
    std::string s;
    for (char c : text.substr(0, kReasonBytes))
        s += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return text.size() > kReasonBytes ? s + "..." : s;
}

// Seconds for one round of lines; negative, with the reason told, when the round did not run
// whole.
double Round(QCoreApplication& app, int lines, const std::string& fault)
{
    const std::string& line = fault == "cut" ? kCutLine : kLine;
    const int served = fault == "close" ? lines / 2 : lines;
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        // Writes in chunks as the socket drains, so the server never holds every line at once.
        auto sent = std::make_shared<int>(0);
        auto pump = [s, sent, served, lines, &line] {
            std::string chunk;
            while (*sent < served && chunk.size() < 256 * 1024) {
                chunk += line;
                ++*sent;
            }
            if (!chunk.empty())
                s->write(chunk.data(), static_cast<qint64>(chunk.size()));
            else if (served < lines && s->bytesToWrite() == 0)
                s->disconnectFromHost();
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, pump] {
            if (s->bytesToWrite() < 64 * 1024)
                pump();
        });
        pump();
    });

    TBasicClientSocket game;
    game.Address = "127.0.0.1";
    game.Port = std::to_string(server.serverPort());
    int received = 0, statuses = 0;
    int64_t seconds = 0;
    QElapsedTimer clock;
    std::string failure;
    // An error of a line's handler (a field that is not a number, a line longer than the
    // buffer) goes to the default error box: the benchmark has no one to answer it, so the box's
    // text is the round's reason and the round ends there.
    App().SetAnswerer([&](const MessageRecord& box) {
        if (failure.empty())
            failure = "line " + std::to_string(received) + " was not taken: \"" + Printable(box.Text) + "\"";
        QCoreApplication::quit();
        return int(mrOk);
    });
    game.OnDisconnect = [&](TBasicClientSocket*, TLineSocket*) {
        if (failure.empty() && received < lines)
            failure = "the local server ended the connection";
        QCoreApplication::quit();
    };
    game.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        if (s->LastError() != 0) {
            failure = "the connection to the local server failed";
            QCoreApplication::quit();
            return;
        }
        s->SetReadBufferSize(2048);
        s->SetWriteBufferSize(512);
        clock.start();
        s->OnLine = [&](const String& l) {
            ++received;
            if (GameLineKind(l) == hmWaitOrStatus) {
                ++statuses;
                seconds += StrToInt(HostField(l, '4'));
                (void)HostField(l, '8');
                (void)HostField(l, '7');
            }
            if (received == lines)
                QCoreApplication::quit();
        };
    };
    // A connection that fails or a stream that stops ends the run with its reason, not a wait
    // without end: the lines take a few seconds at most on any machine.
    const int limitMs = std::max(60000, lines / 10);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &app, [&] {
        if (failure.empty())
            failure = "the lines did not all arrive in time";
        QCoreApplication::quit();
    });
    limit.start(limitMs);
    if (!server.isListening()) {
        std::fprintf(stderr, "bench_hostlines: no local server: %s\n", server.errorString().toLocal8Bit().constData());
        return -1;
    }
    game.Open();
    app.exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    game.Close();
    App().SetAnswerer(nullptr);
    if (!failure.empty()) {
        std::fprintf(stderr, "bench_hostlines: %s (%d of %d lines received)\n", failure.c_str(), received, lines);
        return -1;
    }
    // Every line read, routed as a sales status, its fields taken.
    if (received != lines || statuses != lines || seconds != int64_t(17) * lines) {
        std::fprintf(stderr, "bench_hostlines: %d of %d lines received, %d routed as a sales status, seconds %lld\n",
            received, lines, statuses, static_cast<long long>(seconds));
        return -1;
    }
    return elapsed;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string fault = argc > 3 ? argv[3] : "";
    if (!fault.empty() && fault != "cut" && fault != "close") {
        std::fprintf(stderr, "bench_hostlines: the local server's faults are \"cut\" and \"close\"\n");
        return 2;
    }
    std::vector<double> rates;
    for (int r = 0; r < rounds; ++r) {
        const double s = Round(app, lines, fault);
        if (s <= 0)
            return 1;
        rates.push_back(lines / s);
    }
    std::sort(rates.begin(), rates.end());
    const double median = rounds % 2 ? rates[size_t(rounds / 2)] : (rates[size_t(rounds / 2 - 1)] + rates[size_t(rounds / 2)]) / 2;
    const double best = rates.back();
    std::printf("host lines routed, %d sales-status lines a round, every one read: median of %d rounds %.0f lines/s "
        "(%.1f MB/s), best %.0f lines/s\n", lines, rounds, median, median * double(kLine.size()) / 1e6, best);
    return 0;
}
