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
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

namespace {
constexpr int64_t kMaxBody = 64 * 1024;
constexpr int64_t kRoom = 96 * 1024;

// A server on its own thread, with plain blocking sockets, so the transfer's wait wakes the
// moment a byte comes: it reads each request's header and answers with the reply of the run.
struct Server {
    int listener = -1;
    int port = 0;
    std::mutex lock;
    std::string reply;

    Server()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 16);
        socklen_t n = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    void Set(const std::string& r)
    {
        std::lock_guard<std::mutex> g(lock);
        reply = r;
    }
    void Serve()
    {
        for (;;) {
            const int c = ::accept(listener, nullptr, nullptr);
            if (c < 0)
                continue;
            timeval t{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t got = ::recv(c, buf, sizeof buf, 0);
                if (got <= 0)
                    break;
                request.append(buf, size_t(got));
            }
            std::string out;
            {
                std::lock_guard<std::mutex> g(lock);
                out = reply;
            }
            for (size_t at = 0; at < out.size();) {
                const ssize_t sent = ::send(c, out.data() + at, out.size() - at, MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                at += size_t(sent);
            }
            ::shutdown(c, SHUT_WR);
            ::close(c);
        }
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
    std::string reply = size > 0 ? input.substr(1) : input;
    KeepOnLoopback(reply);
    server->Set(reply);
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
        http.Get("http://127.0.0.1:" + std::to_string(server->port) + "/reply");
    } catch (const Exception&) {
    }
    if (http.Connected() || http.TotalBytes() < 0 || http.ReceivedBytes() < 0 ||
        http.ReceivedBytes() > std::min(kMaxBody, kRoom) || (!fileMode && int64_t(http.Body.size()) > kMaxBody))
        std::abort();
    return 0;
}
