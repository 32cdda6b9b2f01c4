#pragma once
// A TCP line server on 127.0.0.1 for socket tests: it accepts connections, records every byte
// they send and sends lines or raw bytes back.
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

class LineServer : public QObject {
    Q_OBJECT
public:
    LineServer();
    ~LineServer() override;

    quint16 Port() const { return server_.serverPort(); }
    std::string PortText() const { return std::to_string(Port()); }

    int Accepted() const { return static_cast<int>(connections_.size()); }
    QTcpSocket* Connection(int i) { return connections_.at(i); }
    QTcpSocket* Last() { return connections_.empty() ? nullptr : connections_.back(); }
    // Every byte received on connection i, and the complete CR LF lines among them.
    std::string Received(int i) const { return received_.at(i); }
    std::vector<std::string> Lines(int i) const;

    // Sends raw bytes on the last connection (lines need their own CR LF).
    void Send(const std::string& bytes);
    void SendLine(const std::string& line) { Send(line + "\r\n"); }
    void CloseLast();
    // Stops listening, so a later connect to Port() is refused.
    void StopListening() { server_.close(); }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> connections_;
    std::vector<std::string> received_;
};

// A port on 127.0.0.1 that refuses every connection: bound by this program and never listened
// on, for the rest of its run, so that no other test program running beside it can take the
// port and answer there.
quint16 RefusingPort();
// A port on 127.0.0.1 that was free a moment ago (bound once, then released), for a server that
// the test starts on a port of its choosing.
quint16 FreePort();
