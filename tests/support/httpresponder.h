#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for HTTP tests: fixed replies by path, every request
// recorded, optional delays, replies without a length, chunked replies, and replies that stop
// short, hang or end with a reset. A paced reply (see HttpReply) goes out as the client takes
// it: bodies of any size made on the fly, held at given byte counts until the test lets them go
// on, stalled, cut short or reset there. A held reply can be sent on a piece at a time on the
// manual clock by a Trickle (trickle.h), which drives this server and is no server of its own.
#include <QObject>
#include <QTcpServer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

struct HttpReply {
    // How the connection ends once the reply (or the part of it that is sent) has gone out.
    enum class Ending { Close, Reset, Hold };

    int Status = 200;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    bool SendLength = true;     // false: no Content-Length, the close ends the body
    int DelayMs = 0;            // wait before answering (lets the client's loop run meanwhile)
    bool Chunked = false;       // "HTTP/1.1" with the body in chunks of ChunkSize bytes
    size_t ChunkSize = 64;
    long long SendBodyBytes = -1;   // bytes of the (encoded) body that go out; -1: all
    Ending End = Ending::Close; // Hold keeps the connection open (see SendHeld, ResetHeld)
    bool Hang = false;          // read the request and never answer
    bool Endless = false;       // after the header and Body, filler bytes until the client goes

    // A reply with any of these is paced: written as the client takes it, never more than a
    // little ahead, so that a large body never sits whole in memory and the transfer can wait at
    // a byte count. Chunked, SendBodyBytes, End, Hang and Endless are for the others.
    int64_t Size = -1;             // >= 0: a made-up body of this many bytes (BodyByte)
    std::vector<int64_t> PauseAt;  // byte counts at which sending waits for Resume()
    int64_t CloseAt = -1;          // closes the connection in order after this many bytes
    int64_t ResetAt = -1;          // resets the connection after this many bytes
    int64_t StallAt = -1;          // sends nothing more after this many bytes, stays connected
    // >= 0: the length announced, whatever is sent (any reply that sends its length).
    int64_t DeclaredLength = -1;

    bool Paced() const { return Size >= 0 || !PauseAt.empty() || CloseAt >= 0 || ResetAt >= 0 || StallAt >= 0; }
};

// Byte i of a made-up body, and a made-up body whole.
char BodyByte(int64_t i);
std::string MadeBody(int64_t size);

struct HttpRequest {
    std::string Method;
    std::string Path;           // with its query, as it stood on the request line
    std::string Version;
    std::map<std::string, std::string> Headers;   // names in lower case
    std::string Body;
};

// The replies of a test of a component's body bound: one byte past it, with its length and
// without (the close ends it), which the component refuses, and one at the bound, which it takes.
struct BoundReply {
    const char* What;
    long long Size;
    bool SendLength;
    bool Taken;
};
std::vector<BoundReply> RepliesAtTheBound(long long bound);

class HttpResponder : public QObject {
    Q_OBJECT
public:
    HttpResponder();
    ~HttpResponder() override;
    quint16 Port() const { return server_.serverPort(); }
    // "127.0.0.1:port", the host part of a URL.
    std::string HostPort() const;
    std::string Url(const std::string& path) const { return "http://" + HostPort() + path; }

    void Route(const std::string& path, HttpReply reply) { routes_[path] = std::move(reply); }
    const std::vector<HttpRequest>& Requests() const { return requests_; }
    // The paths asked for, in order.
    std::vector<std::string> Paths() const;

    // Connections kept open by a hanging or held reply.
    size_t Held() const;
    // Sends more bytes on every held connection.
    void SendHeld(const std::string& data);
    // Ends every held connection with a reset (an abortive close) or a normal close.
    void ResetHeld();
    void CloseHeld();

    // The byte count a paced reply waits at, -1 when none is waiting.
    int64_t PausedAt() const;
    // Lets every waiting paced reply go on.
    void Resume();
    // Ends every connection at once (a guard against a transfer that would never end).
    void AbortAll();

private:
    struct Sending;
    void Answer(QTcpSocket* s, const HttpRequest& r);
    void StartPaced(QTcpSocket* s, const HttpReply& reply);
    void Pump(Sending* out);

    QTcpServer server_;
    std::map<std::string, HttpReply> routes_;
    std::vector<HttpRequest> requests_;
    std::vector<QTcpSocket*> held_;
    std::vector<std::unique_ptr<Sending>> paced_;
};
