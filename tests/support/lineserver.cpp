/*
 * Listens on a port chosen by the system, keeps accepted sockets in accept order and appends what
 * each sends to a buffer at the same index. Send and CloseLast act only on the newest connection.
 * Two free helpers hand out ports: one kept bound without listening so connects fail, and one
 * found through a server that listens briefly.
 */
#include "lineserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LineServer::LineServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // connections_ and received_ grow together, so the captured index picks this socket's
            // buffer.
            const size_t index = connections_.size();
            connections_.push_back(s);
            received_.emplace_back();
            connect(s, &QTcpSocket::readyRead, this, [this, s, index] {
                const QByteArray data = s->readAll();
                received_[index].append(data.constData(), data.size());
            });
        }
    });
}

LineServer::~LineServer()
{
    for (QTcpSocket* s : connections_) {
        // Cuts this server's handlers first, so no readyRead writes to received_ while members are
        // being destroyed.
        s->disconnect(this);
        s->abort();
    }
}

// A trailing piece without CR LF is left out: "a\r\nb" gives {"a"}. An index out of range throws
// through at().
std::vector<std::string> LineServer::Lines(int i) const
{
    std::vector<std::string> lines;
    const std::string& all = received_.at(i);
    size_t start = 0;
    for (;;) {
        const size_t end = all.find("\r\n", start);
        if (end == std::string::npos)
            break;
        lines.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void LineServer::Send(const std::string& bytes)
{
    // Does nothing when no connection has been accepted yet.
    if (QTcpSocket* s = Last()) {
        s->write(bytes.data(), static_cast<qint64>(bytes.size()));
        s->flush();
    }
}

void LineServer::CloseLast()
{
    if (QTcpSocket* s = Last())
        s->disconnectFromHost();
}

quint16 RefusingPort()
{
    // Without SO_REUSEADDR and without listen(): a connect to it is refused, and no other
    // socket can be bound to it while this one stays open (it does until the program ends).
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets bind choose the port, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return 0;   // port 0 is refused as well
    }
    return ntohs(address.sin_port);
}

// Another program may take the port between close and the test's own listen.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
