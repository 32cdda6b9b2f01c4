// The test host's "news-redirect-loop": a news document (a ".rtf" under /news/) is never served;
// each GET of one is answered with a redirect to that same address, however often it comes.
#include "testhost.h"

#include <QTcpSocket>

bool TestHost::SendNewsRedirectLoop(QTcpSocket* s, const WebRequest& request)
{
    const std::string& path = request.lowerPath;
    const std::string tail = ".rtf";
    if (!Hostile("news-redirect-loop") || request.method != "GET" || path.rfind("/news/", 0) != 0 ||
        path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    Note("web: > 302 to " + request.path + " (hostile)");
    const std::string body = "<html><body>Moved</body></html>";
    const std::string reply = "HTTP/1.0 302 Found\r\nLocation: " + request.path + "\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    s->write(reply.data(), static_cast<qint64>(reply.size()));
    s->disconnectFromHost();
    return true;
}
