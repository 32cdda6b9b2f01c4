#pragma once
// An HTTP/1.0 server on 127.0.0.1 for the updater's transfers: bodies of any size made on the
// fly, replies that pause at given byte counts until the test lets them go on, stall, are cut
// short or reset, and redirects.
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QTcpSocket;

struct BodyReply {
    int Status = 200;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;              // the body, unless Size says otherwise
    int64_t Size = -1;             // >= 0: a made-up body of this many bytes (BodyByte)
    bool SendLength = true;        // false: no Content-Length, the close ends the body
    int64_t DeclaredLength = -1;   // >= 0: the length announced, whatever is sent
    std::vector<int64_t> PauseAt;  // byte counts at which sending waits for Resume()
    int64_t CloseAt = -1;          // closes the connection in order after this many bytes
    int64_t ResetAt = -1;          // resets the connection after this many bytes
    int64_t StallAt = -1;          // sends nothing more after this many bytes, stays connected
};

// Byte i of a made-up body.
char BodyByte(int64_t i);
std::string MadeBody(int64_t size);

class BodyServer : public QObject {
    Q_OBJECT
public:
    BodyServer();
    ~BodyServer() override;
    std::string Url(const std::string& path) const;

    void Route(const std::string& path, BodyReply reply) { routes_[path] = std::move(reply); }
    // Paths asked for, in order.
    const std::vector<std::string>& Requests() const { return requests_; }

    // The byte count the running reply waits at, -1 when it is not waiting.
    int64_t PausedAt() const;
    void Resume();
    // Ends every connection at once (a guard against a transfer that would never end).
    void AbortAll();

private:
    struct Sending;
    void Answer(QTcpSocket* s, const std::string& path);
    void Pump(Sending* out);

    QTcpServer server_;
    std::map<std::string, BodyReply> routes_;
    std::vector<std::string> requests_;
    std::vector<Sending*> sending_;
};
