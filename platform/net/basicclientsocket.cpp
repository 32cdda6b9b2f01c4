#include "basicclientsocket.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_liveSockets = 0;

// The most a connection keeps received and not yet read: bounds what piles up while a handler
// waits in a nested loop (a full buffer makes the peer wait instead of growing memory).
constexpr qint64 kSocketReadBufferBytes = 64 * 1024;

// How long a closed connection waits for its peer to answer the close before it is cut.
constexpr int kCloseWaitMs = 5000;

// The highest TCP port number.
constexpr int kMaxPort = 65535;

// The network socket of one connection attempt, counted so tests can see closed ones freed.
class PackSocket : public QTcpSocket {
public:
    PackSocket() { ++g_liveSockets; }
    ~PackSocket() override { --g_liveSockets; }
};

// Maps an errno of a failed connect to its Winsock number.
int WinsockErrorOfErrno(int e)
{
    switch (e) {
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ECONNRESET:
        return WSAECONNRESET;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case ENOBUFS:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return WSAENOBUFS;
    default:
        return WSAECONNABORTED;
    }
}

// The connect of one attempt, made by the component itself: the toolkit's own connect takes a
// connection that the peer resets during the handshake for one still under way and connects
// again at once, for ever, so a host that resets every connection would be hammered in a tight
// loop and the attempt would never end. Here the end of the connect is read once from the
// socket: a reset is a failed attempt, as a refusal is. It belongs to the network socket of the
// attempt, and closes the connect's descriptor unless it has been handed to that socket.
class PendingConnect : public QObject {
public:
    PendingConnect(QTcpSocket* owner, int fd) : QObject(owner), fd_(fd), notifier_(fd, QSocketNotifier::Write) {}
    ~PendingConnect() override
    {
        notifier_.setEnabled(false);
        if (fd_ >= 0)
            ::close(fd_);
    }
    QSocketNotifier& Notifier() { return notifier_; }
    // The descriptor, now the network socket's.
    int Take()
    {
        notifier_.setEnabled(false);
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int Fd() const { return fd_; }

private:
    int fd_;
    QSocketNotifier notifier_;
};

// Frees a socket that nothing refers to any more from the event loop that runs next. Unlike
// the toolkit's deferred delete, this also happens inside a nested loop opened by the very
// event that released it (a long HTTP transfer, a message box): no handler of ours runs
// beneath the socket's own frames, so none of them is on the stack then.
void Release(QTcpSocket* s)
{
    QPointer<QTcpSocket> p(s);
    PostToLoop([p] { delete p.data(); });
}
}

int TBasicClientSocket::LiveSockets() { return g_liveSockets; }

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
        Release(s);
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
    if (!TryStrToInt(Trim(port), value) || value < 1 || value > kMaxPort)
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
    auto* s = new PackSocket;
    s->setReadBufferSize(kSocketReadBufferBytes);
    socket_.Attach(s);
    // The signals only note what happened; the handlers run from events of their own.
    QObject::connect(s, &QTcpSocket::connected, s, [this, gen] { Later(&TBasicClientSocket::Connected, gen); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, gen](QAbstractSocket::SocketError e) {
        if (connecting_)
            Failed(gen, WinsockErrorOf(e));
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, gen] {
        if (gen == socket_.generation_ && !connecting_)
            ScheduleRead();
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this, gen] { Later(&TBasicClientSocket::PeerClosed, gen); });

    connecting_ = true;
    sockaddr_storage address{};
    socklen_t addressSize = 0;
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(port);
        const Q_IPV6ADDR raw = host.toIPv6Address();
        std::memcpy(&a6->sin6_addr, &raw, sizeof raw);
        addressSize = sizeof *a6;
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(port);
        a4->sin_addr.s_addr = htonl(host.toIPv4Address());
        addressSize = sizeof *a4;
    }
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = WinsockErrorOfErrno(errno);
        Close();
        throw ESockError("Socket error " + IntToStr(error) + ": the connection cannot be started");
    }
    auto* pending = new PendingConnect(s, fd);
    int result = 0;
    do
        result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), addressSize);
    while (result != 0 && errno == EINTR);
    const int connectErrno = result == 0 ? 0 : errno;
    // The end of the connect, read once; whatever it is, it is reported from an event of its own.
    auto finish = [this, gen, pending, s] {
        if (gen != socket_.generation_ || !connecting_)
            return;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(pending->Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            Failed(gen, WinsockErrorOfErrno(error));
            return;
        }
        if (!s->setSocketDescriptor(pending->Take(), QAbstractSocket::ConnectedState)) {
            Failed(gen, WSAECONNABORTED);
            return;
        }
        Later(&TBasicClientSocket::Connected, gen);
    };
    if (result == 0 || connectErrno == EINPROGRESS) {
        QObject::connect(&pending->Notifier(), &QSocketNotifier::activated, pending, [pending, finish] {
            pending->Notifier().setEnabled(false);
            finish();
        });
    } else if (connectErrno == ECONNREFUSED || connectErrno == ECONNRESET || connectErrno == ETIMEDOUT ||
               connectErrno == ENETUNREACH || connectErrno == EHOSTUNREACH) {
        // The attempt has ended already; its failure is told from the event loop, as any other.
        pending->Notifier().setEnabled(false);
        const int error = WinsockErrorOfErrno(connectErrno);
        QTimer::singleShot(0, pending, [this, gen, error] { Failed(gen, error); });
    } else {
        Close();
        throw ESockError("Socket error " + IntToStr(WinsockErrorOfErrno(connectErrno)) +
            ": the connection cannot be started");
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
        if (s->state() == QAbstractSocket::UnconnectedState) {
            Release(s);
        } else {
            QObject::connect(s, &QTcpSocket::disconnected, s, [s] { Release(s); });
            // A peer that never answers the close does not keep the socket forever.
            QTimer::singleShot(kCloseWaitMs, s, [s] {
                s->abort();
                Release(s);
            });
        }
    }
}

void TBasicClientSocket::StopConnectTimer()
{
    if (connectTimer_) {
        connectTimer_->SetEnabled(false);
        connectTimer_.reset();
    }
}

// Runs a step of this component from the event loop, unless the component is gone by then.
void TBasicClientSocket::Later(void (TBasicClientSocket::*step)(unsigned), unsigned gen)
{
    std::shared_ptr<bool> alive = socket_.alive_;
    PostToLoop([this, alive, step, gen] {
        if (*alive)
            (this->*step)(gen);
    });
}

void TBasicClientSocket::ScheduleRead()
{
    if (readPosted_)
        return;
    readPosted_ = true;
    std::shared_ptr<bool> alive = socket_.alive_;
    PostToLoop([this, alive] {
        if (!*alive)
            return;
        readPosted_ = false;
        // Whatever connection stands now; none is read before its OnConnect has run.
        if (!connecting_)
            socket_.Step();
    });
}

void TBasicClientSocket::Connected(unsigned gen)
{
    if (gen != socket_.generation_ || !connecting_)
        return;
    StopConnectTimer();
    connecting_ = false;
    socket_.lastError_ = 0;
    // Lines that arrived with the connection are read once the handler is in place.
    ScheduleRead();
    if (OnConnect)
        Dispatch(this, [this] { OnConnect(this, &socket_); });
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
        Release(s);
    }
    ++socket_.generation_;
    socket_.lastError_ = error;
    Later(&TBasicClientSocket::ReportFailure, socket_.generation_);
}

// The failed attempt's OnConnect, unless a new attempt or a close has come since.
void TBasicClientSocket::ReportFailure(unsigned gen)
{
    if (gen != socket_.generation_ || connecting_ || socket_.sock_)
        return;
    if (OnConnect)
        Dispatch(this, [this] { OnConnect(this, &socket_); });
}

void TBasicClientSocket::PeerClosed(unsigned gen)
{
    if (gen != socket_.generation_ || connecting_ || !socket_.sock_)
        return;
    // Whole lines that came before the close are still delivered, one event each, first.
    if (socket_.HasWork()) {
        Later(&TBasicClientSocket::PeerClosed, gen);   // before the handler, which may destroy us
        socket_.Step();
        return;
    }
    if (QTcpSocket* s = socket_.Detach())
        Release(s);
    ++socket_.generation_;
    socket_.buffer_.clear();
    if (OnDisconnect)
        Dispatch(this, [this] { OnDisconnect(this, &socket_); });
}
