#include "basicclientsocket.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

int WinsockErrorOf(int qtSocketError)
{
    switch (static_cast<QAbstractSocket::SocketError>(qtSocketError)) {
    case QAbstractSocket::ConnectionRefusedError:
        return WSAECONNREFUSED;
    case QAbstractSocket::SocketTimeoutError:
        return WSAETIMEDOUT;
    case QAbstractSocket::HostNotFoundError:
        return WSAHOST_NOT_FOUND;
    case QAbstractSocket::NetworkError:
        return WSAEHOSTUNREACH;
    case QAbstractSocket::SocketAccessError:
        return WSAEACCES;
    case QAbstractSocket::SocketResourceError:
        return WSAENOBUFS;
    case QAbstractSocket::RemoteHostClosedError:
        return WSAECONNRESET;
    default:
        return WSAECONNABORTED;
    }
}

TBasicClientSocket::TBasicClientSocket() : socket_(this) {}

TBasicClientSocket::~TBasicClientSocket()
{
    connectTimer_.reset();
    if (QTcpSocket* s = socket_.Detach()) {
        s->abort();
        s->deleteLater();
    }
}

namespace {
// The address as the attempt will use it; raises ESockError for anything that cannot start.
QHostAddress ResolveAddress(const String& address)
{
    if (address.empty())
        throw ESockError("Socket error: no host address given");
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F)
            throw ESockError("Socket error: invalid host address");
    QHostAddress direct;
    if (direct.setAddress(QString::fromLatin1(address.c_str())))
        return direct;
    const QHostInfo info = QHostInfo::fromName(QString::fromLatin1(address.c_str()));
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw ESockError("Socket error 11001: host not found: " + address);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return info.addresses().first();
}

quint16 PortNumber(const String& port)
{
    int value = 0;
    if (!TryStrToInt(Trim(port), value) || value < 1 || value > 65535)
        throw ESockError("Socket error: invalid port '" + port + "'");
    return static_cast<quint16>(value);
}
}

void TBasicClientSocket::Open()
{
    if (socket_.Connected())
        throw ESockError("Socket error 10056: the socket is already connected");
    Close();   // abandons an attempt in progress
    const QHostAddress host = ResolveAddress(Address);
    const quint16 port = PortNumber(Port);

    socket_.Reset();
    const unsigned gen = socket_.generation_;
    auto* s = new QTcpSocket;
    // Bounds what piles up while a handler waits in a nested loop: a full buffer makes the
    // peer wait instead of growing memory.
    s->setReadBufferSize(64 * 1024);
    socket_.Attach(s);
    QObject::connect(s, &QTcpSocket::connected, s, [this, gen] { Connected(gen); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, gen](QAbstractSocket::SocketError e) {
        if (connecting_)
            Failed(gen, WinsockErrorOf(e));
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, gen] {
        if (gen == socket_.generation_ && !connecting_)
            socket_.ReadAvailable();
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this, gen] { PeerClosed(gen); });

    connecting_ = true;
    inOpen_ = true;
    immediateError_ = 0;
    s->connectToHost(host, port);
    inOpen_ = false;
    if (immediateError_ != 0) {
        const int error = immediateError_;
        Close();
        throw ESockError("Socket error " + IntToStr(error) + ": the connection cannot be started");
    }
    if (ConnectTimeoutMs > 0 && connecting_) {
        connectTimer_ = std::make_unique<TTimer>(ConnectTimeoutMs);
        connectTimer_->OnTimer = [this, gen] { Failed(gen, WSAETIMEDOUT); };
        connectTimer_->SetEnabled(true);
    }
}

void TBasicClientSocket::Close()
{
    StopConnectTimer();
    connecting_ = false;
    ++socket_.generation_;
    socket_.buffer_.clear();
    socket_.discarding_ = false;
    if (QTcpSocket* s = socket_.Detach()) {
        // Lines already handed over (a leaving "R" line) still go out before the close.
        if (s->state() == QAbstractSocket::ConnectedState)
            s->disconnectFromHost();
        else
            s->abort();
        if (s->state() != QAbstractSocket::UnconnectedState)
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        else
            s->deleteLater();
        // A peer that never answers the close does not keep the socket forever.
        if (s->state() != QAbstractSocket::UnconnectedState)
            QTimer::singleShot(5000, s, [s] {
                s->abort();
                s->deleteLater();
            });
    }
}

void TBasicClientSocket::StopConnectTimer()
{
    if (connectTimer_) {
        connectTimer_->SetEnabled(false);
        connectTimer_.reset();
    }
}

void TBasicClientSocket::Connected(unsigned gen)
{
    if (gen != socket_.generation_ || !connecting_)
        return;
    StopConnectTimer();
    connecting_ = false;
    socket_.lastError_ = 0;
    std::shared_ptr<bool> alive = socket_.alive_;
    if (OnConnect)
        Dispatch([this] { OnConnect(this, &socket_); });
    // Lines that arrived with the connection are read once the handler is in place.
    if (*alive && gen == socket_.generation_ && socket_.sock_ && socket_.sock_->bytesAvailable() > 0)
        socket_.ReadAvailable();
}

void TBasicClientSocket::Failed(unsigned gen, int error)
{
    if (gen != socket_.generation_ || !connecting_)
        return;
    if (inOpen_) {
        immediateError_ = error;
        return;
    }
    StopConnectTimer();
    connecting_ = false;
    if (QTcpSocket* s = socket_.Detach()) {
        s->abort();
        s->deleteLater();
    }
    ++socket_.generation_;
    socket_.lastError_ = error;
    if (OnConnect)
        Dispatch([this] { OnConnect(this, &socket_); });
}

void TBasicClientSocket::PeerClosed(unsigned gen)
{
    if (gen != socket_.generation_ || connecting_)
        return;
    std::shared_ptr<bool> alive = socket_.alive_;
    // Whole lines that came before the close are still delivered.
    socket_.ReadAvailable();
    if (!*alive || gen != socket_.generation_)
        return;
    if (QTcpSocket* s = socket_.Detach())
        s->deleteLater();
    ++socket_.generation_;
    socket_.buffer_.clear();
    if (OnDisconnect)
        Dispatch([this] { OnDisconnect(this, &socket_); });
}
