#include "lineserver.h"

LineServer::LineServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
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
        s->disconnect(this);
        s->abort();
    }
}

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
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
