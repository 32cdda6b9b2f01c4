// Bytes of any content from a peer, in chunks of any size, to the line socket over a real
// loopback connection: the lines it hands over, and the lines it reports as too long for its
// read buffer, are exactly those of the byte stream cut at each CR LF, whatever the chunks.
// The first byte picks the read buffer size; then each chunk is a length byte and its bytes.
#include "core/application.h"
#include "net/basicclientsocket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
QTcpServer* server = nullptr;

// What the stream must give: every piece before a CR LF is a line when it fits the buffer with
// its CR LF, else one report of a line too long.
std::vector<std::string> Expected(const std::string& stream, int bufferSize)
{
    std::vector<std::string> events;
    size_t from = 0;
    for (;;) {
        const size_t end = stream.find("\r\n", from);
        if (end == std::string::npos)
            break;
        const std::string line = stream.substr(from, end - from);
        events.push_back(int64_t(line.size()) + 2 <= bufferSize ? "L" + line : "#too long");
        from = end + 2;
    }
    return events;
}

void Pump(int ms) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    server = new QTcpServer;
    if (!server->listen(QHostAddress::LocalHost, 0))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int bufferSize = TLineSocket::MinBufferSize + data[0] % 64 * (data[0] & 0x80 ? 37 : 1);
    std::vector<std::string> chunks;
    std::string stream;
    for (size_t p = 1; p < size;) {
        const size_t n = std::min<size_t>(data[p], size - p - 1);
        chunks.emplace_back(reinterpret_cast<const char*>(data + p + 1), n);
        stream += chunks.back();
        p += 1 + n;
    }
    chunks.emplace_back("\r\n");   // the last piece ends too
    stream += "\r\n";
    const std::vector<std::string> expected = Expected(stream, bufferSize);

    std::vector<std::string> events;
    auto client = std::make_unique<TBasicClientSocket>();
    client->Address = "127.0.0.1";
    client->Port = std::to_string(server->serverPort());
    bool connected = false;
    client->OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        if (s->LastError() != 0)
            std::abort();
        s->SetReadBufferSize(bufferSize);
        s->OnLine = [&](const String& line) { events.push_back("L" + line); };
        s->OnOverflow = [&](int longest) {
            if (longest != bufferSize - 2)
                std::abort();
            events.push_back("#too long");
        };
        connected = true;
    };
    client->Open();
    QTcpSocket* peer = nullptr;
    QElapsedTimer guard;
    guard.start();
    while ((!connected || !peer) && guard.elapsed() < 5000) {
        Pump(5);
        if (!peer && server->hasPendingConnections())
            peer = server->nextPendingConnection();
    }
    if (!connected || !peer)
        std::abort();
    for (const std::string& c : chunks) {
        peer->write(c.data(), static_cast<qint64>(c.size()));
        peer->flush();
        Pump(0);
    }
    guard.restart();
    while (events.size() < expected.size() && guard.elapsed() < 5000)
        Pump(5);
    Pump(0);
    if (events != expected)
        std::abort();
    client.reset();
    peer->abort();
    delete peer;
    return 0;
}
