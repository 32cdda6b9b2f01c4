#include "httpresponder.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

HttpResponder::HttpResponder()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<std::string>();
            auto handled = std::make_shared<bool>(false);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, handled] {
                const QByteArray data = s->readAll();
                buffer->append(data.constData(), data.size());
                if (*handled)
                    return;
                const size_t end = buffer->find("\r\n\r\n");
                if (end == std::string::npos)
                    return;
                HttpRequest r;
                const std::string head = buffer->substr(0, end);
                size_t lineEnd = head.find("\r\n");
                const std::string first = head.substr(0, lineEnd);
                const size_t a = first.find(' '), b = first.rfind(' ');
                r.Method = first.substr(0, a);
                r.Path = first.substr(a + 1, b - a - 1);
                r.Version = first.substr(b + 1);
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

std::string HttpResponder::HostPort() const { return "127.0.0.1:" + std::to_string(Port()); }

void HttpResponder::Answer(QTcpSocket* s, const HttpRequest& r)
{
    std::string path = r.Path;
    auto it = routes_.find(path);
    HttpReply reply;
    if (it != routes_.end())
        reply = it->second;
    else {
        reply.Status = 404;
        reply.Body = "<html>Not Found</html>";
    }
    std::string out = "HTTP/1.0 " + std::to_string(reply.Status) + " Status\r\n";
    for (auto& [k, v] : reply.Headers)
        out += k + ": " + v + "\r\n";
    if (reply.SendLength)
        out += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n" + reply.Body;
    auto send = [s, out] {
        s->write(out.data(), static_cast<qint64>(out.size()));
        s->disconnectFromHost();
    };
    if (reply.DelayMs > 0)
        QTimer::singleShot(reply.DelayMs, s, send);
    else
        send();
}
