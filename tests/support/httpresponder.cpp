/*
 * Accepts connections on a loopback port, gathers each connection's bytes until a full request
 * head and its Content-Length body have arrived, records the request and answers it from the route
 * table, or with a 404 page when no route matches. A plain reply is built whole and written at
 * once or after its delay. The connection then closes, is held, resets or gets filler bytes for as
 * long as the client stays; a hanging reply only joins the held list. A paced reply is kept in
 * paced_ for the server's life and written by Pump in slices as bytesWritten comes back, stopping
 * at its pause, close, reset and stall marks until Resume lets paused ones go on.
 */
#include "httpresponder.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/socket.h>

namespace {
// The socket's next close sends a reset instead of the orderly end.
void AbortWithReset(QTcpSocket* s)
{
    // Hands the queued bytes to the kernel before lingering is switched off, since abort drops
    // whatever is still in the socket's own write buffer.
    s->flush();
    linger l{1, 0};
    setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    s->abort();
}

// Splits the body into pieces of chunk bytes, each framed as hex size, CR LF, bytes, CR LF, then
// adds the zero chunk. For example, 100 bytes with chunk 64 give "40" with 64 bytes, "24" with 36
// bytes, then "0\r\n\r\n". A chunk of 0 is raised to 1 so the loop moves on, and an empty body
// gives only the last chunk.
std::string ChunkedBody(const std::string& body, size_t chunk)
{
    std::string out;
    chunk = std::max<size_t>(chunk, 1);
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}
}

HttpResponder::HttpResponder()
{
    // Port 0 lets the system pick a free port, which Port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // The buffer and the handled flag belong to this one connection and live as long as
            // its readyRead handler.
            auto buffer = std::make_shared<std::string>();
            auto handled = std::make_shared<bool>(false);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Removes a socket from held_ when it is destroyed, so held_ never keeps a pointer to
            // a socket that deleteLater has removed.
            connect(s, &QObject::destroyed, this, [this, s] {
                held_.erase(std::remove(held_.begin(), held_.end(), s), held_.end());
            });
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, handled] {
                const QByteArray data = s->readAll();
                buffer->append(data.constData(), data.size());
                // Later bytes are still drained but never parsed, so each connection yields at
                // most one request.
                if (*handled)
                    return;
                const size_t end = buffer->find("\r\n\r\n");
                // Waits for the blank line that ends the head; the next readyRead tries again with
                // more bytes.
                if (end == std::string::npos)
                    return;
                HttpRequest r;
                const std::string head = buffer->substr(0, end);
                size_t lineEnd = head.find("\r\n");
                const std::string first = head.substr(0, lineEnd);
                // The method runs to the first space and the version follows the last one, so the
                // path is everything between them: "GET /a?b HTTP/1.0" gives "/a?b".
                const size_t a = first.find(' '), b = first.rfind(' ');
                r.Method = first.substr(0, a);
                r.Path = first.substr(a + 1, b - a - 1);
                r.Version = first.substr(b + 1);
                // Each pass takes the text from after the current CR LF up to the next one. Lines
                // without a colon are skipped, names are lowered, leading spaces of values are
                // dropped, and a repeated name keeps its last value.
                while (lineEnd != std::string::npos) {
                    const size_t next = head.find("\r\n", lineEnd + 2);
                    const std::string h = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
                    const size_t colon = h.find(':');
                    if (colon != std::string::npos) {
                        std::string name = h.substr(0, colon);
                        for (char& c : name)
                            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
                        std::string value = h.substr(colon + 1);
                        while (!value.empty() && value[0] == ' ')
                            value.erase(0, 1);
                        r.Headers[name] = value;
                    }
                    lineEnd = next;
                }
                size_t length = 0;
                if (r.Headers.count("content-length"))
                    length = std::stoul(r.Headers["content-length"]);
                // The request stays unparsed until the whole declared body is in; the 4 is the CR
                // LF CR LF of the blank line.
                if (buffer->size() < end + 4 + length)
                    return;
                r.Body = buffer->substr(end + 4, length);
                *handled = true;
                requests_.push_back(r);
                Answer(s, r);
            });
        }
    });
}

HttpResponder::~HttpResponder()
{
    // The connections' handlers write to the lists of this server, which go before the server
    // that owns the connections: the handlers are let go first.
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) {
        QObject::disconnect(s, nullptr, this, nullptr);
        // Closes each socket at once; its handlers were cut on the line before, so nothing it
        // emits now reaches the lists.
        s->abort();
    }
}

std::string HttpResponder::HostPort() const { return "127.0.0.1:" + std::to_string(Port()); }

std::vector<std::string> HttpResponder::Paths() const
{
    std::vector<std::string> paths;
    for (const HttpRequest& r : requests_)
        paths.push_back(r.Path);
    return paths;
}

size_t HttpResponder::Held() const { return held_.size(); }

void HttpResponder::SendHeld(const std::string& data)
{
    for (QTcpSocket* s : held_) {
        // Flush pushes the bytes out now instead of waiting for the event loop.
        s->write(data.data(), static_cast<qint64>(data.size()));
        s->flush();
    }
}

void HttpResponder::ResetHeld()
{
    // Takes the list out before ending the sockets, so held_ starts empty again and the loop runs
    // over a copy that no handler edits.
    const std::vector<QTcpSocket*> held = std::move(held_);
    // A moved-from vector's contents are unspecified, so it is cleared explicitly.
    held_.clear();
    for (QTcpSocket* s : held)
        AbortWithReset(s);
}

void HttpResponder::CloseHeld()
{
    const std::vector<QTcpSocket*> held = std::move(held_);
    held_.clear();
    for (QTcpSocket* s : held)
        s->disconnectFromHost();
}

void HttpResponder::Answer(QTcpSocket* s, const HttpRequest& r)
{
    std::string path = r.Path;
    // The lookup uses the path with its query, so "/a?x=1" needs a route of its own.
    auto it = routes_.find(path);
    HttpReply reply;
    if (it != routes_.end())
        reply = it->second;
    else {
        reply.Status = 404;
        reply.Body = "<html>Not Found</html>";
    }
    // Hang is checked before Paced, so a hanging reply sends nothing even if it has pacing marks.
    if (reply.Hang) {
        held_.push_back(s);
        return;
    }
    if (reply.Paced()) {
        StartPaced(s, reply);
        return;
    }
    std::string body = reply.Chunked ? ChunkedBody(reply.Body, reply.ChunkSize) : reply.Body;
    // Chunked replies claim HTTP/1.1 because chunked encoding is not part of 1.0; the reason text
    // is always "Status".
    std::string out = std::string(reply.Chunked ? "HTTP/1.1 " : "HTTP/1.0 ") + std::to_string(reply.Status) + " Status\r\n";
    for (auto& [k, v] : reply.Headers)
        out += k + ": " + v + "\r\n";
    // A chunked reply never carries Content-Length. DeclaredLength lets the announced length
    // differ from the body actually sent.
    if (reply.Chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else if (reply.SendLength)
        out += "Content-Length: " +
            std::to_string(reply.DeclaredLength >= 0 ? reply.DeclaredLength : int64_t(reply.Body.size())) + "\r\n";
    // The cut applies to the encoded body. A plain 100-byte body with SendBodyBytes 10 announces
    // 100 and sends 10, and a chunked one can stop inside a chunk frame.
    if (reply.SendBodyBytes >= 0 && static_cast<size_t>(reply.SendBodyBytes) < body.size())
        body.resize(static_cast<size_t>(reply.SendBodyBytes));
    out += "Connection: close\r\n\r\n" + body;
    // Copies what send needs, since reply is local and send may run later on a timer.
    const HttpReply::Ending ending = reply.End;
    const bool endless = reply.Endless;
    auto send = [this, s, out, ending, endless] {
        s->write(out.data(), static_cast<qint64>(out.size()));
        s->flush();
        if (endless) {
            // As fast as the client takes it, never more than a few blocks queued here.
            auto more = [s] {
                // Refills in 64 KiB blocks while less than 256 KiB is queued. Each bytesWritten
                // tops the queue up again, and writing stops once the socket is no longer
                // connected.
                static const std::string filler(64 * 1024, 'e');
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024)
                    s->write(filler.data(), static_cast<qint64>(filler.size()));
            };
            // Tied to the socket as context, so the refilling ends with the socket.
            QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
            more();
            return;
        }
        switch (ending) {
        case HttpReply::Ending::Close:
            s->disconnectFromHost();
            break;
        case HttpReply::Ending::Hold:
            held_.push_back(s);
            break;
        case HttpReply::Ending::Reset:
            // A moment for the bytes to reach the client before the reset overtakes them.
            QTimer::singleShot(20, s, [s] { AbortWithReset(s); });
            break;
        }
    };
    // On a timer whose context is the socket, send is dropped if the socket is destroyed before
    // the delay runs out.
    if (reply.DelayMs > 0)
        QTimer::singleShot(reply.DelayMs, s, send);
    else
        send();
}

// ---- paced replies

char BodyByte(int64_t i) { return static_cast<char>('A' + (i * 7 + i / 4093) % 26); }

// Builds the whole body from BodyByte, so a test can compare it with what a paced reply of the
// same Size sent.
std::string MadeBody(int64_t size)
{
    std::string s(static_cast<size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i)
        s[static_cast<size_t>(i)] = BodyByte(i);
    return s;
}

// State of one paced reply. sent counts body bytes written and nextPause indexes the sorted
// PauseAt. paused waits for Resume, finished stops Pump for good, and socket is null once the
// connection has gone.
struct HttpResponder::Sending {
    QTcpSocket* socket = nullptr;
    HttpReply reply;
    int64_t size = 0;
    int64_t sent = 0;
    size_t nextPause = 0;
    bool paused = false;
    bool finished = false;
};

void HttpResponder::StartPaced(QTcpSocket* s, const HttpReply& reply)
{
    auto owned = std::make_unique<Sending>();
    Sending* out = owned.get();
    out->socket = s;
    out->reply = reply;
    // Size takes precedence; without it, the Body's own length is what gets sent.
    out->size = reply.Size >= 0 ? reply.Size : static_cast<int64_t>(reply.Body.size());
    // Sorted so that nextPause meets the marks in order: PauseAt {300, 100} waits at 100 first,
    // then at 300.
    std::sort(out->reply.PauseAt.begin(), out->reply.PauseAt.end());
    paced_.push_back(std::move(owned));

    std::string head = "HTTP/1.0 " + std::to_string(reply.Status) + " Status\r\n";
    for (const auto& [k, v] : reply.Headers)
        head += k + ": " + v + "\r\n";
    if (reply.SendLength)
        head += "Content-Length: " + std::to_string(reply.DeclaredLength >= 0 ? reply.DeclaredLength : out->size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    s->write(head.data(), static_cast<qint64>(head.size()));
    // Each bytesWritten calls Pump again, so the transfer moves only as fast as the client reads.
    connect(s, &QTcpSocket::bytesWritten, this, [this, out] { Pump(out); });
    // A reply lives as long as the server: the socket may go in the middle of a Pump.
    connect(s, &QTcpSocket::disconnected, this, [out] {
        out->finished = true;
        out->paused = false;
        out->socket = nullptr;
    });
    Pump(out);
}

// Each round sends at most 64 KiB toward the nearest mark: the body's end, the next pause, or any
// close, reset or stall mark. With Size 1000000 and PauseAt {300000}, slices of 65536 reach
// 262144, then 37856 more reach 300000, where the reply waits. This also stops whenever 256 KiB is
// queued.
void HttpResponder::Pump(Sending* out)
{
    if (out->finished || out->paused || !out->socket)
        return;
    const HttpReply& r = out->reply;
    QTcpSocket* s = out->socket;
    // Keeps a little ahead of the socket, so a large body never sits whole in memory.
    while (s->bytesToWrite() < (1 << 18)) {
        int64_t stop = out->size;
        if (out->nextPause < r.PauseAt.size())
            stop = std::min(stop, r.PauseAt[out->nextPause]);
        for (int64_t mark : {r.CloseAt, r.ResetAt, r.StallAt})
            if (mark >= 0)
                stop = std::min(stop, mark);
        if (out->sent < stop) {
            const int64_t n = std::min<int64_t>(stop - out->sent, 1 << 16);
            std::string chunk;
            // A made-up body is generated from the absolute offset, so slices join up exactly as
            // MadeBody would produce them.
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
        // A pause is checked first and advances nextPause, so Resume goes on toward the following
        // mark rather than stopping here again.
        if (out->nextPause < r.PauseAt.size() && out->sent == r.PauseAt[out->nextPause]) {
            ++out->nextPause;
            out->paused = true;
            return;
        }
        if (r.ResetAt >= 0 && out->sent == r.ResetAt) {
            // Lingering off: the close becomes a reset, not the orderly end of a body.
            s->flush();
            // Rechecked after flush: if the connection went meanwhile, the disconnected handler
            // has already set finished.
            if (out->finished)
                return;
            const linger off{1, 0};
            setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
            out->finished = true;
            s->abort();
            return;
        }
        // A stall returns without finishing. Later calls find sent equal to stop again and return
        // again, so the connection stays open and silent.
        if (r.StallAt >= 0 && out->sent == r.StallAt)
            return;
        // Reaching the body's end or CloseAt ends the same way, with an orderly close.
        out->finished = true;
        s->disconnectFromHost();
        return;
    }
}

int64_t HttpResponder::PausedAt() const
{
    // Reports the first paused reply in start order.
    for (const auto& out : paced_)
        if (out->paused)
            return out->sent;
    return -1;
}

void HttpResponder::Resume()
{
    for (size_t i = 0; i < paced_.size(); ++i)
        if (paced_[i]->paused) {
            // The flag is cleared first because Pump returns at once while a reply is paused.
            paced_[i]->paused = false;
            Pump(paced_[i].get());
        }
}

void HttpResponder::AbortAll()
{
    // Covers every socket the server still parents, whether held, paced or plain.
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>())
        s->abort();
}

// For a bound of 100: 101 bytes with Content-Length, 101 without it, and 100 with it, which is the
// only one marked Taken.
std::vector<BoundReply> RepliesAtTheBound(long long bound)
{
    return {
        {"one byte past, announced", bound + 1, true, false},
        {"one byte past, without a length", bound + 1, false, false},
        {"at the bound", bound, true, true},
    };
}
