#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for HTTP tests: fixed replies by path, every request
// recorded, optional delays, replies without a length, chunked replies, and replies that stop
// short, hang or end with a reset.
#include <QObject>
#include <QTcpServer>
#include <map>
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
};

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
    quint16 Port() const { return server_.serverPort(); }
    // "127.0.0.1:port", the host part of a URL.
    std::string HostPort() const;
    std::string Url(const std::string& path) const { return "http://" + HostPort() + path; }

    void Route(const std::string& path, HttpReply reply) { routes_[path] = std::move(reply); }
    const std::vector<HttpRequest>& Requests() const { return requests_; }

    // Connections kept open by a hanging or held reply.
    size_t Held() const;
    // Sends more bytes on every held connection.
    void SendHeld(const std::string& data);
    // Ends every held connection with a reset (an abortive close) or a normal close.
    void ResetHeld();
    void CloseHeld();

private:
    void Answer(QTcpSocket* s, const HttpRequest& r);
    QTcpServer server_;
    std::map<std::string, HttpReply> routes_;
    std::vector<HttpRequest> requests_;
    std::vector<QTcpSocket*> held_;
};
