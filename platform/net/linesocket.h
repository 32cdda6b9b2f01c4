#pragma once
// The per-connection socket of a client socket component: it splits what arrives into lines
// ended by CR LF (terminator stripped) and sends whole lines. Its read and write buffers bound a
// line: a received line holds at most ReadBufferSize - 2 bytes, and a line to send goes out only
// when it fits, with its CR LF, into the free space of the write buffer.
//
// Each received line is an event of its own, posted to the event loop: a handler that waits in
// a nested loop (a message box, an HTTP transfer) gets the lines that follow inside that loop,
// in order, and a handler never runs beneath the network library's own frames, so closing or
// destroying the socket from any handler is safe.
#include "core/sysutils.h"

#include <functional>
#include <memory>

class QTcpSocket;
class TBasicClientSocket;

class TLineSocket {
public:
    ~TLineSocket();
    TLineSocket(const TLineSocket&) = delete;
    TLineSocket& operator=(const TLineSocket&) = delete;

    // The bounds of a line buffer (SetReadBufferSize, SetWriteBufferSize), in bytes: the
    // longest line read or written, with its CR LF.
    static constexpr int MinBufferSize = 3;          // one byte and CR LF
    static constexpr int MaxBufferSize = 1 << 20;    // 1 MiB
    static constexpr int DefaultBufferSize = 2048;   // the pack's own default

    // 0 after a successful connect; the Winsock error number of the last failure otherwise.
    int LastError() const { return lastError_; }
    bool Connected() const;

    int ReadBufferSize() const { return readBufferSize_; }
    int WriteBufferSize() const { return writeBufferSize_; }
    // Sizes outside MinBufferSize..MaxBufferSize raise ESockError.
    void SetReadBufferSize(int bytes);
    void SetWriteBufferSize(int bytes);

    // One call per received line, without its CR LF, through the event dispatch.
    std::function<void(const String& line)> OnLine;
    // A received line longer than the buffer takes: its bytes up to the line end are dropped
    // either way. Without this handler the overflow raises ESockError into the error box.
    std::function<void(int longestLine)> OnOverflow;

    // Appends CR LF and hands the line to the network at once. A line that does not fit the free
    // write buffer space, or a socket that is not connected, sends nothing and returns false.
    bool SendLine(const String& line);
    void Flush();
    // Ends the connection (or the attempt) of the component that owns this socket.
    void Close();

private:
    friend class TBasicClientSocket;
    explicit TLineSocket(TBasicClientSocket* owner);

    void Reset();                    // a fresh connection: defaults, no handler, empty buffer
    void Attach(QTcpSocket* s);
    QTcpSocket* Detach();
    bool Fill();                     // takes in what the buffer holds; false on an overflow
    bool HasWork() const;            // a whole line waits, or bytes are still to be read
    void Step();                     // takes in bytes and hands over one line

    TBasicClientSocket* owner_;
    QTcpSocket* sock_ = nullptr;
    int lastError_ = 0;
    int readBufferSize_ = DefaultBufferSize;
    int writeBufferSize_ = DefaultBufferSize;
    std::string buffer_;
    bool discarding_ = false;        // skipping the rest of a line that overflowed the buffer
    bool pendingCR_ = false;         // while discarding: the last byte seen was CR
    unsigned generation_ = 0;        // bumped by every close and attempt
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
