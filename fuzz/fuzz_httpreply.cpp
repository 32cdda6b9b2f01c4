// The HTTP component's reading of a reply: every line of the input through the length reader,
// and the whole input as a server's reply to a real transfer on loopback, as text or into a
// file, with small bounds, so status lines, headers, lengths and chunks all go through libcurl
// and our callbacks. The first byte chooses the mode; redirects are kept on loopback.
#include "core/application.h"
#include "core/exceptions.h"
#include "net/contentlength.h"
#include "net/nmhttp.h"
#include "os/diskspace.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

namespace {
constexpr int64_t kMaxBody = 64 * 1024;
constexpr int64_t kRoom = 96 * 1024;

struct Server {
    QTcpServer listener;
    std::string reply;
    Server()
    {
        listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection()) {
                auto request = std::make_shared<std::string>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    const QByteArray data = s->readAll();
                    request->append(data.constData(), size_t(data.size()));
                    if (request->find("\r\n\r\n") == std::string::npos)
                        return;
                    request->clear();
                    request->append(1, '\0');   // answered: later bytes are ignored
                    s->write(reply.data(), qint64(reply.size()));
                    s->disconnectFromHost();
                });
            }
        });
    }
};

// A location elsewhere would send the transfer off loopback: the header loses its name.
void KeepOnLoopback(std::string& reply)
{
    for (size_t i = 0; i + 8 <= reply.size(); ++i)
        if (strncasecmp(reply.c_str() + i, "location", 8) == 0)
            reply[i] = 'X';
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_httpreply";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static Server* server = new Server;
    static QTemporaryDir* folder = new QTemporaryDir;
    (void)app;

    const std::string input(reinterpret_cast<const char*>(data), size);
    // Each line as a header line, with its line end.
    for (size_t at = 0; at < input.size();) {
        const size_t end = input.find('\n', at);
        const size_t next = end == std::string::npos ? input.size() : end + 1;
        int64_t length = -1;
        if (ReadContentLength(input.substr(at, next - at), length) == THeaderLength::Length && length < 0)
            std::abort();
        at = next;
    }

    const bool fileMode = size > 0 && (data[0] & 1);
    server->reply = size > 0 ? input.substr(1) : input;
    KeepOnLoopback(server->reply);
    diskspace::SetReader([](const String&) { return int64_t(1024 * 1024) + kRoom; });
    TNMHTTP http;
    http.MaxBodyBytes = kMaxBody;
    http.ConnectTimeoutMs = 2000;
    http.StallTimeoutMs = 5000;
    http.InputFileMode = fileMode;
    if (fileMode) {
        http.DiskReserveBytes = 1024 * 1024;
        http.Body = folder->filePath("body.tmp").toStdString();
    }
    try {
        http.Get("http://127.0.0.1:" + std::to_string(server->listener.serverPort()) + "/reply");
    } catch (const Exception&) {
    }
    if (http.Connected() || http.TotalBytes() < 0 || http.ReceivedBytes() < 0 ||
        http.ReceivedBytes() > std::min(kMaxBody, kRoom) || (!fileMode && int64_t(http.Body.size()) > kMaxBody))
        std::abort();
    return 0;
}
