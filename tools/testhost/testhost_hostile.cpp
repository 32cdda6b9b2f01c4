// The test host's hostile web replies (--hostile): bodies without end, bodies without a length
// cut short, lengths that do not fit a count or lie about the body, a captive portal's page in place of a program, replies that
// trickle and news documents far larger than a page.
#include "testhost.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace {
// The revocation list address that the test sample cdp.exe names (tools/testsign).
const char* const kRevocationListHost = "127.43.0.1";
constexpr quint16 kRevocationListPort = 8089;

void Send(QTcpSocket* s, const std::string& data) { s->write(data.data(), static_cast<qint64>(data.size())); }
}

std::string TestHost::NewsFlood() const
{
    std::string doc;
    if (Hostile("paragraph-flood")) {
        // Four million empty paragraphs: 16 MB, just under the client's bound for the news.
        doc = "{\\rtf1 ";
        doc.reserve(16000008);
        for (int i = 0; i < 4000000; ++i)
            doc += "\\par";
        doc += "}";
    } else if (Hostile("run-flood")) {
        // One paragraph of 800,000 runs, each in a format of its own.
        doc = "{\\rtf1 ";
        for (int i = 0; i < 400000; ++i)
            doc += "{\\b ab}{\\i cd}";
        doc += "\\par}";
    }
    return doc;
}

std::string TestHost::SlowWave()
{
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t data = 6000;
    std::string s = "RIFF";
    put(s, 36 + data, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);   // PCM
    put(s, 1, 2);   // mono
    put(s, 1, 4);   // 1 Hz
    put(s, 1, 4);   // bytes a second
    put(s, 1, 2);   // block
    put(s, 8, 2);   // bits
    s += "data";
    put(s, data, 4);
    s.append(data, '\x80');
    return s;
}

std::string TestHost::LetterList() { return "count:999%" + std::string(1024 * 1024, 'c'); }

bool TestHost::PlayHostileReply(QTcpSocket* s, WebReplyKind kind, const std::string& body)
{
    const char* const ok = "HTTP/1.0 200 OK\r\n";
    if (Hostile("trickle")) {
        // An honest length, then one byte every five seconds for as long as the client stays.
        Note("web: > 200 " + std::to_string(body.size()) + " bytes, one byte every 5 s (hostile)");
        Send(s, std::string(ok) + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
        auto* drip = new QTimer(s);
        auto left = std::make_shared<std::string>(body);
        connect(drip, &QTimer::timeout, s, [s, drip, left] {
            if (left->empty() || s->state() != QAbstractSocket::ConnectedState) {
                drip->stop();
                s->disconnectFromHost();
                return;
            }
            Send(s, left->substr(0, 1));
            left->erase(0, 1);
        });
        drip->start(5000);
        return true;
    }
    const bool endless = kind == WebReplyKind::Text ? Hostile("endless-reply") : Hostile("endless-body");
    if (endless) {
        Note("web: > 200 without a length, a body without end (hostile)");
        Send(s, std::string(ok) + "Connection: close\r\n\r\n");
        // As fast as the client takes it, never more than a few blocks queued here.
        auto more = [s] {
            static const std::string filler(64 * 1024, 'e');
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024)
                Send(s, filler);
        };
        connect(s, &QTcpSocket::bytesWritten, s, more);
        more();
        return true;
    }
    if (kind == WebReplyKind::Text)
        return false;
    if (kind == WebReplyKind::File && Hostile("cut-files")) {
        // No length, so the close ends the body; the close comes at 60 % of the file.
        const size_t part = body.size() * 6 / 10;
        Note("web: > 200 without a length, cut at " + std::to_string(part) + " of " + std::to_string(body.size()) +
            " bytes (hostile)");
        Send(s, std::string(ok) + "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
            body.substr(0, part));
        s->disconnectFromHost();
        return true;
    }
    std::string length;
    if (Hostile("huge-length"))
        length = "9999999999999999999";   // too large for any 64-bit count
    else if (Hostile("lying-length"))
        length = "1099511627776";         // a tebibyte, for a body of a few bytes
    std::string sent = body;
    if (kind == WebReplyKind::Program && Hostile("captive-portal")) {
        sent = "<html>Please log in to the network</html>";
        length = std::to_string(sent.size());
        Note("web: > 200 a captive portal's page in place of the program (hostile)");
    } else if (length.empty())
        return false;
    else
        Note("web: > 200 Content-Length: " + length + " for " + std::to_string(sent.size()) + " bytes (hostile)");
    Send(s, std::string(ok) + "Content-Type: " + (kind == WebReplyKind::Program && Hostile("captive-portal") ? "text/html" : "application/octet-stream") +
        "\r\nContent-Length: " + length + "\r\nConnection: close\r\n\r\n" + sent);
    s->disconnectFromHost();
    return true;
}

std::string TestHost::PatternCode() const
{
    std::string code = o_.Pattern;
    const char* id = Hostile("status-flood") ? kFloodGridId : Hostile("odd-pattern-name") ? kOddGridId : nullptr;
    if (id && code.size() >= 9)
        code.replace(7, 2, id);
    return code;
}

quint16 TestHost::ElsewherePort() const { return elsewhere_ ? elsewhere_->serverPort() : 0; }

void TestHost::SendLoginRedirect(QTcpSocket* s)
{
    // A temporary redirect keeps the post (the player ID would go again), a found one makes it a
    // GET of the other server's page; the two take turns.
    const bool post = redirects_++ % 2 == 0;
    const std::string to = "http://127.0.0.1:" + std::to_string(ElsewherePort()) +
        (post ? std::string(kLoginPath) : std::string("/page.html"));
    Note(std::string("web: > ") + (post ? "307" : "302") + " to " + to + " (hostile)");
    const std::string body = "<html><body>Moved</body></html>";
    Send(s, std::string("HTTP/1.0 ") + (post ? "307 Temporary Redirect" : "302 Found") + "\r\nLocation: " + to +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    s->disconnectFromHost();
}

bool TestHost::StartHostileListeners()
{
    if (Hostile("login-redirect")) {
        // The other server of the redirect: it logs what reaches it and answers a login page of
        // its own, so a client that followed would read it as the login's reply.
        elsewhere_ = std::make_unique<QTcpServer>();
        if (!elsewhere_->listen(QHostAddress::LocalHost, 0)) {
            Note("elsewhere: cannot listen");
            return false;
        }
        connect(elsewhere_.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = elsewhere_->nextPendingConnection()) {
                connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
                connect(c, &QTcpSocket::readyRead, c, [this, c] {
                    const QByteArray got = c->readAll();
                    Note("elsewhere: < " + got.left(got.indexOf('\r')).toStdString() +
                        (got.contains("username=") ? " " + got.mid(got.indexOf("username=")).toStdString() : std::string()));
                    Send(c, "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nURL&http://elsewhere.invalid/%");
                    c->disconnectFromHost();
                });
            }
        });
        Note("elsewhere: listening on 127.0.0.1:" + std::to_string(elsewhere_->serverPort()) + " (hostile)");
    }
    if (!Hostile("crl-hang"))
        return true;
    // Takes every connection and never answers: a revocation list that hangs whoever fetches it.
    revocationList_ = std::make_unique<QTcpServer>();
    if (!revocationList_->listen(QHostAddress(QString::fromLatin1(kRevocationListHost)), kRevocationListPort)) {
        Note(std::string("crl: cannot listen on ") + kRevocationListHost + ":" + std::to_string(kRevocationListPort));
        return false;
    }
    connect(revocationList_.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* c = revocationList_->nextPendingConnection()) {
            Note("crl: connected, never answered (hostile)");
            connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    Note(std::string("crl: listening on ") + kRevocationListHost + ":" + std::to_string(kRevocationListPort) +
        ", never answering");
    return true;
}
