#pragma once
// Client socket component of the socket pack: address and port as text, a non-blocking connect
// started by Open, one OnConnect per attempt carrying the per-connection socket (LastError 0 on
// success, a Winsock error number on failure), and Close, which ends a connection or abandons
// an attempt in progress. Everything that reaches a handler goes through the event dispatch,
// posted to the event loop (see TLineSocket), never from inside the network library's signals.
#include "core/sysutils.h"
#include "linesocket.h"

#include <functional>
#include <memory>

class QTcpSocket;
class TTimer;

// Winsock error numbers reported in LastError.
enum : int {
    WSAEACCES = 10013,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENETUNREACH = 10051,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTUNREACH = 10065,
    WSAHOST_NOT_FOUND = 11001,
};

class TBasicClientSocket {
public:
    TBasicClientSocket();
    virtual ~TBasicClientSocket();
    TBasicClientSocket(const TBasicClientSocket&) = delete;
    TBasicClientSocket& operator=(const TBasicClientSocket&) = delete;

    String Address;              // dotted IPv4 address or host name
    String Port;                 // decimal, 1..65535
    String Protocol = "tcp";
    int TimeOut = 0;             // kept for the forms; no time-out handler is offered
    // A connect that has not completed after this long fails with WSAETIMEDOUT (0: never).
    int ConnectTimeoutMs = 21000;

    using SocketEvent = std::function<void(TBasicClientSocket* Sender, TLineSocket* Socket)>;
    SocketEvent OnConnect;       // the end of every attempt, once
    SocketEvent OnDisconnect;    // the peer ended an established connection

    // Starts a connection attempt with a line socket and returns at once. Raises ESockError when
    // the attempt cannot start: empty or malformed address or port, a host name that does not
    // resolve, a socket that is already connected. An attempt still in progress is abandoned
    // first (it reports nothing).
    void Open();
    // Ends the connection or abandons the attempt in progress; no event follows.
    void Close();

    TLineSocket* Socket() { return &socket_; }
    const TLineSocket* Socket() const { return &socket_; }
    bool Connecting() const { return connecting_; }

    // Network sockets of all components not yet freed, closed ones included (read by tests:
    // closed sockets are freed by the event loop that runs, nested or not).
    static int LiveSockets();

private:
    friend class TLineSocket;
    void Later(void (TBasicClientSocket::*step)(unsigned), unsigned generation);
    void Connected(unsigned generation);
    void Failed(unsigned generation, int error);
    void ReportFailure(unsigned generation);
    void PeerClosed(unsigned generation);
    void ScheduleRead();
    void StopConnectTimer();

    TLineSocket socket_;
    bool connecting_ = false;
    bool inOpen_ = false;
    bool readPosted_ = false;
    int immediateError_ = 0;
    std::unique_ptr<TTimer> connectTimer_;
};

// Maps a Qt socket error to its Winsock number (exposed for tests).
int WinsockErrorOf(int qtSocketError);
