// The test host's update path: a login reply that tells the client to upgrade, and the update
// file, sent slowly when asked so a person (or a screenshot) can watch the transfer.
#include "testhost.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
const char* const kUpdatePath = "/updates/plwin32.exe";
constexpr int kPaceMs = 50;
}

// Items of the login reply, each "key:value%". With no UpgradeMessage the client is told NONE with
// an empty message; otherwise UPGRADE with the message.
std::string TestHost::InstructionItems() const
{
    if (o_.UpgradeMessage.empty())
        return "instruct:NONE%instmsg:%";
    return "instruct:UPGRADE%instmsg:" + o_.UpgradeMessage + "%";
}

// Names this host's web port and the /updates/ folder, which together with the file name make
// kUpdatePath, the one path ServeUpdate answers.
std::string TestHost::DownloadItems() const
{
    return "download:http://" + o_.HostName + ":" + std::to_string(WebPort()) + "/updates/%downfile:plwin32.exe%";
}

bool TestHost::ServeUpdate(QTcpSocket* s, const std::string& path)
{
    // False leaves the request to the host's other handlers; true means this function has answered
    // it.
    if (path != kUpdatePath || o_.UpdateFile.empty())
        return false;
    QFile f(QString::fromStdString(o_.UpdateFile));
    if (!f.open(QIODevice::ReadOnly)) {
        Note("web: > 404, the update file cannot be read: " + o_.UpdateFile);
        const std::string out = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        s->write(out.data(), static_cast<qint64>(out.size()));
        s->disconnectFromHost();
        return true;
    }
    // Shared, so that the pacing timer's lambda keeps the body alive after this function returns.
    auto body = std::make_shared<QByteArray>(f.readAll());
    // A hostile reply of the program kind takes the place of the normal answer.
    if (PlayHostileReply(s, WebReplyKind::Program, std::string(body->constData(), size_t(body->size()))))
        return true;
    Note("web: > 200 " + std::to_string(body->size()) + " bytes, the update file" +
        (o_.UpdateRate > 0 ? " at " + std::to_string(o_.UpdateRate) + " bytes a second" : std::string()));
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
        std::to_string(body->size()) + "\r\nConnection: close\r\n\r\n";
    s->write(head.data(), static_cast<qint64>(head.size()));
    if (o_.UpdateRate <= 0) {
        s->write(*body);
        s->disconnectFromHost();
        return true;
    }
    auto sent = std::make_shared<qsizetype>(0);
    // Parented to the socket, so the timer goes with it; the socket as the connection's context
    // stops the lambda once the socket is gone.
    auto* pace = new QTimer(s);
    // The bytes per 50 ms tick: a rate of 1000 gives 50 bytes a tick. At least 1, so any rate
    // below 20 bytes a second is sent at 20.
    const qsizetype step = std::max<qsizetype>(1, qsizetype(o_.UpdateRate) * kPaceMs / 1000);
    connect(pace, &QTimer::timeout, s, [this, s, pace, body, sent, step] {
        const qsizetype n = std::min(step, body->size() - *sent);
        s->write(body->constData() + *sent, n);
        *sent += n;
        if (*sent >= body->size()) {
            pace->stop();
            Note("web: update file sent");
            s->disconnectFromHost();
        }
    });
    pace->start(kPaceMs);
    return true;
}
