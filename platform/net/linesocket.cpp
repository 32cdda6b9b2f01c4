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

// Reads no more than the buffer can take, so a peer that never ends its line costs at most one
// buffer of memory; the overflow is reported once and the rest of that line is skipped.
void TLineSocket::ReadAvailable()
{
    const unsigned gen = generation_;
    std::shared_ptr<bool> alive = alive_;
    while (*alive && gen == generation_ && sock_ && sock_->bytesAvailable() > 0) {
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
                if (!DeliverLines())
                    return;
            }
            continue;
        }
        const int64_t room = readBufferSize_ - static_cast<int64_t>(buffer_.size());
        if (room > 0) {
            QByteArray chunk = sock_->read(room);
            buffer_.append(chunk.constData(), chunk.size());
            if (!DeliverLines())
                return;
        }
        if (static_cast<int64_t>(buffer_.size()) >= readBufferSize_) {
            // A full buffer without a line end: the line cannot be taken in.
            pendingCR_ = !buffer_.empty() && buffer_.back() == '\r';
            buffer_.clear();
            discarding_ = true;
            const int size = readBufferSize_;
            if (OnOverflow) {
                auto handler = OnOverflow;
                Dispatch([&] { handler(size - 2); });
                if (!*alive || gen != generation_)
                    return;
                continue;
            }
            Dispatch([size] {
                throw ESockError("Socket read buffer full: a received line is longer than " +
                    IntToStr(size - 2) + " bytes");
            });
        }
    }
}

bool TLineSocket::DeliverLines()
{
    const unsigned gen = generation_;
    std::shared_ptr<bool> alive = alive_;
    for (;;) {
        const size_t end = buffer_.find("\r\n");
        if (end == std::string::npos)
            return true;
        String line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        if (OnLine) {
            auto handler = OnLine;   // the handler may replace itself
            Dispatch([&] { handler(line); });
            if (!*alive || gen != generation_)
                return false;
        }
    }
}
