/*
 * Serves scripted HTTP/1.0 replies on 127.0.0.1. A connection's head is gathered until the blank
 * line, the path is cut from its first line, and Answer looks it up in routes_, falling back to a
 * 404 page. Each reply gets a Sending record that lives in sending_ until the server is destroyed;
 * Pump writes its body in pieces, woken by bytesWritten, and stops at the first pause, close,
 * reset or stall mark or at the end. PausedAt and Resume let a test hold a reply at a pause.
 */
#include "bodyserver.h"

#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <sys/socket.h>

// Byte i depends on i alone, so a piece can be made at any offset: i = 1 gives 7 % 26, 'H'; i =
// 4093 gives (28651 + 1) % 26 = 0, 'A'.
char BodyByte(int64_t i) { return static_cast<char>('A' + (i * 7 + i / 4093) % 26); }

std::string MadeBody(int64_t size)
{
    std::string s(static_cast<size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i)
        s[static_cast<size_t>(i)] = BodyByte(i);
    return s;
}

// sent counts body bytes written after the head; nextPause indexes the sorted PauseAt.
struct BodyServer::Sending {
    QTcpSocket* socket = nullptr;
    BodyReply reply;
    int64_t size = 0;
    int64_t sent = 0;
    size_t nextPause = 0;
    bool paused = false;
    bool finished = false;
};

BodyServer::BodyServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            auto head = std::make_shared<std::string>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, head] {
                const QByteArray data = s->readAll();
                // Once the head is whole, later data is read and dropped.
                if (head->find("\r\n\r\n") != std::string::npos)
                    return;
                head->append(data.constData(), static_cast<size_t>(data.size()));
                if (head->find("\r\n\r\n") == std::string::npos)
                    return;
                const std::string first = head->substr(0, head->find("\r\n"));
                // The path lies between the first and last space: in "GET /f.exe HTTP/1.0", a = 3
                // and b = 10 give "/f.exe"; a line lacking two spaces is served as "/".
                const size_t a = first.find(' '), b = first.rfind(' ');
                Answer(s, a == std::string::npos || b <= a ? std::string("/") : first.substr(a + 1, b - a - 1));
            });
        }
    });
}

BodyServer::~BodyServer()
{
    for (Sending* out : sending_)
        if (out->socket) {
            // Signals are cut before the abort so the disconnected handler cannot touch a record
            // about to be deleted.
            QObject::disconnect(out->socket, nullptr, this, nullptr);
            out->socket->abort();
        }
    for (Sending* out : sending_)
        delete out;
}

std::string BodyServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

void BodyServer::Answer(QTcpSocket* s, const std::string& path)
{
    requests_.push_back(path);
    BodyReply reply;
    const auto it = routes_.find(path);
    if (it != routes_.end())
        reply = it->second;
    else {
        reply.Status = 404;
        reply.Body = "<html>Not Found</html>";
    }
    auto* out = new Sending;
    out->socket = s;
    out->reply = reply;
    out->size = reply.Size >= 0 ? reply.Size : static_cast<int64_t>(reply.Body.size());
    std::sort(out->reply.PauseAt.begin(), out->reply.PauseAt.end());
    sending_.push_back(out);

    std::string head = "HTTP/1.0 " + std::to_string(reply.Status) + " Reply\r\n";
    for (const auto& [k, v] : reply.Headers)
        head += k + ": " + v + "\r\n";
    if (reply.SendLength)
        head += "Content-Length: " + std::to_string(reply.DeclaredLength >= 0 ? reply.DeclaredLength : out->size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    s->write(head.data(), static_cast<qint64>(head.size()));
    connect(s, &QTcpSocket::bytesWritten, this, [this, out] { Pump(out); });
    // A reply lives as long as the server: the socket may go in the middle of a Pump.
    connect(s, &QTcpSocket::disconnected, this, [out] {
        // Clearing paused keeps PausedAt from naming a reply whose connection is gone.
        out->finished = true;
        out->paused = false;
        if (out->socket)
            out->socket->deleteLater();
        out->socket = nullptr;
    });
    Pump(out);
}

void BodyServer::Pump(Sending* out)
{
    if (out->finished || out->paused || !out->socket)
        return;
    const BodyReply& r = out->reply;
    QTcpSocket* s = out->socket;
    // Keeps a little ahead of the socket, so a large body never sits whole in memory.
    while (s->bytesToWrite() < (1 << 18)) {
        // For example, Size 200000 and CloseAt 100000: stop is 100000, pieces of 65536 and 34464
        // go out, and the orderly close follows.
        int64_t stop = out->size;
        if (out->nextPause < r.PauseAt.size())
            stop = std::min(stop, r.PauseAt[out->nextPause]);
        for (int64_t mark : {r.CloseAt, r.ResetAt, r.StallAt})
            if (mark >= 0)
                stop = std::min(stop, mark);
        if (out->sent < stop) {
            const int64_t n = std::min<int64_t>(stop - out->sent, 1 << 16);
            std::string chunk;
            if (r.Size >= 0) {
                chunk.resize(static_cast<size_t>(n));
                for (int64_t i = 0; i < n; ++i)
                    chunk[static_cast<size_t>(i)] = BodyByte(out->sent + i);
            } else
                chunk = r.Body.substr(static_cast<size_t>(out->sent), static_cast<size_t>(n));
            s->write(chunk.data(), n);
            out->sent += n;
            continue;
        }
        // Nothing more is written while paused, so bytesWritten stops waking this reply.
        if (out->nextPause < r.PauseAt.size() && out->sent == r.PauseAt[out->nextPause]) {
            ++out->nextPause;
            out->paused = true;
            return;
        }
        if (r.ResetAt >= 0 && out->sent == r.ResetAt) {
            // Lingering off: the close becomes a reset, not the orderly end of a body.
            s->flush();
            // The flush may already have ended the connection, so the reply is left alone.
            if (out->finished)
                return;
            const linger off{1, 0};
            setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
            out->finished = true;
            s->abort();
            return;
        }
        // A stall returns without finishing: each later call comes back here and the connection
        // stays open.
        if (r.StallAt >= 0 && out->sent == r.StallAt)
            return;
        out->finished = true;
        s->disconnectFromHost();
        return;
    }
}

int64_t BodyServer::PausedAt() const
{
    for (const Sending* out : sending_)
        if (out->paused)
            return out->sent;
    return -1;
}

void BodyServer::Resume()
{
    // Pump is called here because a paused reply has nothing buffered, so no bytesWritten would
    // wake it.
    for (size_t i = 0; i < sending_.size(); ++i)
        if (sending_[i]->paused) {
            sending_[i]->paused = false;
            Pump(sending_[i]);
        }
}

void BodyServer::AbortAll()
{
    for (size_t i = 0; i < sending_.size(); ++i)
        if (QTcpSocket* s = sending_[i]->socket)
            s->abort();
}
