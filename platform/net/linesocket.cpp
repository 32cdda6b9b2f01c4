#include "linesocket.h"

#include "basicclientsocket.h"
#include "core/application.h"
#include "core/exceptions.h"

#include <QTcpSocket>

TLineSocket::TLineSocket(TBasicClientSocket* owner) : owner_(owner) {}

TLineSocket::~TLineSocket()
{
    *alive_ = false;
    if (QTcpSocket* s = Detach())
        s->deleteLater();
}

bool TLineSocket::Connected() const
{
    return sock_ && sock_->state() == QAbstractSocket::ConnectedState;
}

static void CheckBufferSize(int bytes)
{
    if (bytes < TLineSocket::MinBufferSize || bytes > TLineSocket::MaxBufferSize)
        throw ESockError("Invalid socket buffer size " + IntToStr(bytes));
}

void TLineSocket::SetReadBufferSize(int bytes)
{
    CheckBufferSize(bytes);
    readBufferSize_ = bytes;
}

void TLineSocket::SetWriteBufferSize(int bytes)
{
    CheckBufferSize(bytes);
    writeBufferSize_ = bytes;
}

bool TLineSocket::SendLine(const String& line)
{
    if (!Connected())
        return false;
    const int64_t need = static_cast<int64_t>(line.size()) + 2;
    const int64_t room = writeBufferSize_ - sock_->bytesToWrite();
    if (need > room)
        return false;
    std::string out = line;
    out += "\r\n";
    sock_->write(out.data(), static_cast<qint64>(out.size()));
    sock_->flush();
    return true;
}

void TLineSocket::Flush()
{
    if (sock_)
        sock_->flush();
}

void TLineSocket::Close() { owner_->Close(); }

void TLineSocket::Reset()
{
    ++generation_;
    lastError_ = 0;
    readBufferSize_ = DefaultBufferSize;
    writeBufferSize_ = DefaultBufferSize;
    OnLine = nullptr;
    OnOverflow = nullptr;
    buffer_.clear();
    discarding_ = false;
    pendingCR_ = false;
}

void TLineSocket::Attach(QTcpSocket* s) { sock_ = s; }

QTcpSocket* TLineSocket::Detach()
{
    QTcpSocket* s = sock_;
    sock_ = nullptr;
    if (s)
        QObject::disconnect(s, nullptr, nullptr, nullptr);
    return s;
}

bool TLineSocket::HasWork() const
{
    return buffer_.find("\r\n") != std::string::npos || (sock_ && sock_->bytesAvailable() > 0);
}

// Reads no more than the buffer can take, so a peer that never ends its line costs at most one
// buffer of memory; the overflow is reported once and the rest of that line is skipped. Stops
// taking in bytes as soon as a whole line waits.
bool TLineSocket::Fill()
{
    while (sock_ && sock_->bytesAvailable() > 0) {
        if (discarding_) {
            QByteArray chunk = sock_->read(readBufferSize_);
            int i = 0;
            for (; i < chunk.size(); ++i) {
                if (pendingCR_ && chunk[i] == '\n')
                    break;
                pendingCR_ = chunk[i] == '\r';
            }
            if (i < chunk.size()) {
                discarding_ = false;
                pendingCR_ = false;
                buffer_.assign(chunk.constData() + i + 1, chunk.size() - i - 1);
            }
            continue;
        }
        if (buffer_.find("\r\n") != std::string::npos)
            return true;
        const int64_t room = readBufferSize_ - static_cast<int64_t>(buffer_.size());
        if (room <= 0)
            break;
        QByteArray chunk = sock_->read(room);
        buffer_.append(chunk.constData(), chunk.size());
    }
    if (!discarding_ && static_cast<int64_t>(buffer_.size()) >= readBufferSize_ &&
        buffer_.find("\r\n") == std::string::npos) {
        // A full buffer without a line end: the line cannot be taken in.
        pendingCR_ = !buffer_.empty() && buffer_.back() == '\r';
        buffer_.clear();
        discarding_ = true;
        return false;
    }
    return true;
}

// One event's worth of work. Whatever is left is posted again before the handler runs, so the
// next line reaches a handler that waits in a nested loop, and nothing of this socket is
// touched once the handler has been called (it may have closed or destroyed the socket).
void TLineSocket::Step()
{
    if (!Fill()) {
        owner_->ScheduleRead();
        const int size = readBufferSize_;
        if (OnOverflow) {
            auto handler = OnOverflow;   // as below: the socket is not touched afterwards
            Dispatch(owner_, [&] { handler(size - 2); });
            return;
        }
        Dispatch(owner_, [size] {
            throw ESockError("Socket read buffer full: a received line is longer than " +
                IntToStr(size - 2) + " bytes");
        });
        return;
    }
    const size_t end = buffer_.find("\r\n");
    if (end == std::string::npos)
        return;
    String line = buffer_.substr(0, end);
    buffer_.erase(0, end + 2);
    if (HasWork())
        owner_->ScheduleRead();
    if (!OnLine)
        return;
    auto handler = OnLine;   // the handler may replace itself or destroy the socket
    Dispatch(owner_, [&] { handler(line); });
}
