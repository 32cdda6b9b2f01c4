#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for HTTP tests: fixed replies by path, every request
// recorded, optional delays and replies without a length.
#include <QObject>
#include <QTcpServer>
#include <map>
#include <string>
#include <vector>

struct HttpReply {
    int Status = 200;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    bool SendLength = true;     // false: no Content-Length, the close ends the body
    int DelayMs = 0;            // wait before answering (lets the client's loop run meanwhile)
};

struct HttpRequest {
    std::string Method;
    std::string Path;           // with its query
    std::string Version;
    std::map<std::string, std::string> Headers;   // names in lower case
    std::string Body;
};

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

private:
    void Answer(class QTcpSocket* s, const HttpRequest& r);
    QTcpServer server_;
    std::map<std::string, HttpReply> routes_;
    std::vector<HttpRequest> requests_;
};
