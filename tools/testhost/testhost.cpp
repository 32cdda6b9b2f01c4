/*
 * Runs a local game service for the client on loopback TCP listeners (web, request, waiting, game)
 * plus optional chat rooms, with its timing and replies taken from the options. The constructor
 * connects each listener's new connections to a handler, and Start opens the listeners and timers.
 * The request channel answers each CR LF line through ReplyTo. The waiting channel sends
 * "PPLACKWAT" on a timer and then "PPLACKBUY1". The game channel keeps its clients for Broadcast,
 * and the web channel reads one whole HTTP request per connection and routes it. Note stores every
 * log line in received_ and prints it with passwords masked.
 */
#include "testhost.h"

#include "chatroom.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <sys/socket.h>

namespace {
// Splits what a socket sends into CR LF lines, calling back once per line.
void ReadLines(QTcpSocket* s, std::shared_ptr<std::string> buffer,
    const std::function<void(const std::string&)>& onLine)
{
    // The buffer is shared through the readyRead lambda, so a line split across reads is completed
    // by the next read: "A\r\nB" calls onLine("A") and keeps "B".
    const QByteArray data = s->readAll();
    buffer->append(data.constData(), data.size());
    for (;;) {
        const size_t end = buffer->find("\r\n");
        if (end == std::string::npos)
            break;
        const std::string line = buffer->substr(0, end);
        // The line leaves the buffer before the callback runs, so the buffer only ever holds
        // unread text.
        buffer->erase(0, end + 2);
        onLine(line);
    }
    // Only the unfinished tail is left at this point, so the 64 KiB cap drops a partial line
    // without losing any line already handed on.
    if (buffer->size() > 65536)   // a client that never ends its line
        buffer->clear();
}

void SendLine(QTcpSocket* s, const std::string& line)
{
    const std::string out = line + "\r\n";
    s->write(out.data(), static_cast<qint64>(out.size()));
}

// Gives -1 for anything but a hex digit; callers test for >= 0 before using the value.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The segments of a request path with their "%XX" escapes decoded; false when a segment is
// empty, "." or "..", or decodes to a folder separator or a control character.
bool PathSegments(const std::string& path, QStringList& segments)
{
    segments.clear();
    // The query and fragment are cut from the raw path before decoding, so an encoded "%23" stays
    // part of a name instead of ending the path.
    std::string p = path.substr(0, path.find_first_of("?#"));
    // "/" alone and any path not starting with a slash give no segments.
    if (p.size() < 2 || p[0] != '/')
        return false;
    size_t at = 1;
    // The bound is <= so a trailing slash yields one more, empty segment and fails: "/a/" gives
    // "a", then "" and false.
    while (at <= p.size()) {
        const size_t slash = std::min(p.find('/', at), p.size());
        std::string raw = p.substr(at, slash - at), name;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A "%" without two hex digits after it is kept as a literal character.
            if (raw[i] == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 && HexValue(raw[i + 2]) >= 0) {
                name += static_cast<char>(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2]));
                i += 2;
            } else
                name += raw[i];
        }
        // These checks run on the decoded name, so "%2e%2e" is refused just like "..".
        if (name.empty() || name == "." || name == "..")
            return false;
        for (unsigned char c : name)
            if (c < ' ' || c == 0x7F || c == '/' || c == '\\')
                return false;
        // Latin-1 maps each decoded byte to one character, so bytes from 0x80 up are never read as
        // UTF-8.
        segments << QString::fromLatin1(name.data(), static_cast<int>(name.size()));
        at = slash + 1;
    }
    return true;
}

// The path is longer than its extension and ends with it.
bool HasExtension(const std::string& path, const std::string& extension)
{
    // Strictly longer, so a path that is only ".exe" does not count.
    return path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

std::string Pad6(int n)
{
    char buf[16];
    // The modulo keeps six digits: 7 gives "000007", and 1234567 gives "234567".
    std::snprintf(buf, sizeof buf, "%06d", n % 1000000);
    return buf;
}
}

// The search for "to" starts after "from", so one delimiter can serve for both: Between("GET /x
// HTTP/1.0", " ", " ") gives "/x".
std::string Between(const std::string& line, const std::string& from, const std::string& to)
{
    const size_t a = line.find(from);
    if (a == std::string::npos)
        return std::string();
    const size_t start = a + from.size();
    const size_t b = line.find(to, start);
    return line.substr(start, b == std::string::npos ? std::string::npos : b - start);
}

// rng_ is seeded from o_.Seed, which works because o_ is declared before rng_. The same seed
// therefore deals the same faces.
TestHost::TestHost(TestHostOptions options, QObject* parent)
    : QObject(parent), o_(std::move(options)), rng_(o_.Seed)
{
    Log = [](const std::string& text) {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    };
    // The first game's sales countdown starts at once, numbered from FirstGame.
    secondsToStart_ = o_.SalesSeconds;
    gameNumber_ = o_.FirstGame;
    ReadPatternTable();
    // Calls are clamped to 0..75, the number of balls.
    o_.Calls = std::clamp(o_.Calls, 0, 75);
    connect(&tick_, &QTimer::timeout, this, &TestHost::Tick);
    // A single newConnection can stand for several pending sockets, so each handler drains them
    // all.
    connect(&request_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = request_.nextPendingConnection())
            OnRequestConnection(s);
    });
    connect(&wait_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = wait_.nextPendingConnection())
            OnWaitConnection(s);
    });
    connect(&game_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = game_.nextPendingConnection()) {
            Note("game: connected");
            // Game clients are kept in gameClients_ for Broadcast and for the count in StatusLine.
            // They are removed on disconnect, before deletion, so no write goes to a deleted
            // socket.
            gameClients_.push_back(s);
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                Note("game: closed by client");
                gameClients_.erase(std::remove(gameClients_.begin(), gameClients_.end(), s), gameClients_.end());
                s->deleteLater();
            });
            auto buffer = std::make_shared<std::string>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                // The game channel's input is only logged; nothing is answered.
                ReadLines(s, buffer, [this](const std::string& l) { Note("game: < " + l); });
            });
        }
    });
    connect(&web_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = web_.nextPendingConnection())
            OnWebConnection(s);
    });
}

TestHost::~TestHost()
{
    // Timers and listeners stop first, so no tick or new connection runs while the sockets are
    // torn down.
    Stop();
    // Connections die with their listeners; none may call back into a host being destroyed.
    for (QTcpServer* server : {&web_, &request_, &wait_, &game_})
        for (QTcpSocket* s : server->findChildren<QTcpSocket*>()) {
            QObject::disconnect(s, nullptr, nullptr, nullptr);
            s->abort();
            // The sockets are deleted at once rather than deferred, since the host they would call
            // into is going away.
            delete s;
        }
    // The pointers here were deleted above; only the list is emptied.
    gameClients_.clear();
    chats_.clear();
}

bool TestHost::Start()
{
    struct L {
        QTcpServer* server;
        quint16 port;
        const char* name;
    };
    // The listeners open in this order. On the first that fails, Stop closes those already
    // listening. A port of 0 is reported as the port actually bound.
    for (const L& l : {L{&web_, o_.WebPort, "web"}, L{&request_, o_.RequestPort, "request"},
             L{&wait_, o_.WaitPort, "waiting"}, L{&game_, o_.GamePort, "game"}}) {
        if (!l.server->listen(QHostAddress::LocalHost, l.port)) {
            Note(std::string(l.name) + ": cannot listen on port " + std::to_string(l.port) + ": " +
                l.server->errorString().toStdString());
            Stop();
            return false;
        }
        Note(std::string(l.name) + ": listening on 127.0.0.1:" + std::to_string(l.server->serverPort()));
    }
    // The chat rooms and hostile listeners start only after all four ports listen.
    if (!StartChatRooms() || !StartHostileListeners())
        return false;
    {
        QTcpServer probe;   // bound once and released: connections to it are refused
        // If the probe cannot bind, refusedPort_ keeps its default of 1.
        if (probe.listen(QHostAddress::LocalHost, 0))
            refusedPort_ = probe.serverPort();
    }
    // A TickMs of 0 or less is raised to 1 ms.
    tick_.start(std::max(1, o_.TickMs));
    if (Hostile("status-flood")) {
        // Between the sales' own lines, as fast as a broken host could send them.
        connect(&flood_, &QTimer::timeout, this, [this] {
            // The flood only runs in the sales (no game running, countdown above zero), and never
            // in a game that plays "silent".
            if (!running_ && secondsToStart_ > 0 && !FaultThisGame("silent"))
                Broadcast(StatusLine());
        });
        flood_.start(10);
        Note("game: a status line every 10 ms in the sales (hostile)");
    }
    return true;
}

bool TestHost::StartChatRooms()
{
    static const char* const names[] = {"Lobby", "Jackpot Corner", "Night Owls", "Newcomers", "Regulars", "Quiet Room"};
    // ChatRooms when positive, else one room when only ChatPort is set, else none; at most six,
    // one for each name. ChatRooms 0 with ChatPort 7000 gives "Lobby" on 7000.
    const int rooms = std::clamp(o_.ChatRooms > 0 ? o_.ChatRooms : (o_.ChatPort > 0 ? 1 : 0), 0, 6);
    for (int k = 1; k <= rooms; ++k) {
        auto room = std::make_unique<ChatRoom>(names[k - 1]);
        room->Log = [this](const std::string& line) { Note(line); };
        if (Hostile("chat-breaks"))
            room->Greeting = {"S0Eve: two\nparts", "S0Eve: ends in CR\r", "S0Eve: and after the breaks"};
        if (Hostile("chat-flood"))
            room->FloodLines = 100000;
        // Room k gets ChatPort + k - 1, or 0 for a free port. ChatPort 65534 with three rooms
        // reaches 65536 and fails.
        const int port = o_.ChatPort > 0 ? o_.ChatPort + k - 1 : 0;
        if (port > 65535 || !room->Listen(static_cast<quint16>(port))) {
            // Stop also stops the rooms already in chats_.
            Stop();
            return false;
        }
        chats_.push_back(std::move(room));
    }
    return true;
}

ChatRoom* TestHost::Chat(int k) const
{
    // Rooms are numbered from 1; anything out of range gives nullptr.
    return k >= 1 && k <= ChatRoomCount() ? chats_[size_t(k - 1)].get() : nullptr;
}

// Stop only closes listeners and timers. Sockets already accepted stay open until their clients
// leave or the host is destroyed.
void TestHost::Stop()
{
    tick_.stop();
    flood_.stop();
    if (elsewhere_)
        elsewhere_->close();
    web_.close();
    request_.close();
    wait_.close();
    game_.close();
    for (auto& room : chats_)
        room->Stop();
    if (revocationList_)
        revocationList_->close();
}

namespace {
// Passwords travel after "#!PW" up to the next "#"; the printed log shows stars instead.
std::string MaskPasswords(std::string line)
{
    // Each mask continues the search just past its own marker: "PPL!G6id#!PWsecret#!ADx" logs as
    // "PPL!G6id#!PW***#!ADx".
    for (size_t at = line.find("#!PW"); at != std::string::npos; at = line.find("#!PW", at + 4)) {
        size_t start = at + 4;
        size_t end = line.find('#', start);
        if (end == std::string::npos)
            end = line.size();
        line.replace(start, end - start, "***");
    }
    return line;
}
}

void TestHost::Note(const std::string& what)
{
    // received_ keeps the unmasked text; only what goes to Log is masked.
    received_.push_back(what);
    if (Log)
        Log(MaskPasswords(what));
}

std::string TestHost::GameNumber() const { return Pad6(gameNumber_); }

// Field('A', "1") gives "$A1%A".
std::string TestHost::Field(char x, const std::string& value) const
{
    return std::string("$") + x + value + "%" + x;
}

// Faces column by column, five different numbers of each letter's range, each number + 50.
std::string TestHost::FaceText(int faces)
{
    // Each face is 25 characters: column c draws five different numbers from c*15+1 .. c*15+15 by
    // shuffling. The +50 shift makes 1 the character '3' and 75 the character '}'.
    std::string text;
    for (int f = 0; f < faces; ++f)
        for (int col = 0; col < 5; ++col) {
            std::vector<int> numbers;
            for (int n = 1; n <= 15; ++n)
                numbers.push_back(col * 15 + n);
            std::shuffle(numbers.begin(), numbers.end(), rng_);
            for (int row = 0; row < 5; ++row)
                text += static_cast<char>(numbers[row] + 50);
        }
    return text;
}

std::string TestHost::LoginPage() const
{
    const std::string web = o_.HostName + ":" + std::to_string(WebPort());
    // Under "files-down" the picture and file hosts point at refusedPort_, while the news and
    // admin URLs keep the working web port.
    const std::string files = FaultThisGame("files-down") ? o_.HostName + ":" + std::to_string(refusedPort_) : web;
    std::string page = "<html><body>" + InstructionItems() + "URL&http://" + o_.HostName + "/%";
    for (int k = 1; k <= ChatRoomCount(); ++k) {
        const std::string n = std::to_string(k);
        page += "chatip" + n + ":" + o_.HostName + "%chatport" + n + ":" + std::to_string(Chat(k)->Port()) +
            "%chatname" + n + ":" + Chat(k)->Name() + "%";
    }
    // Items are "key:value%". For the logo, the first hostile option that is on wins in the order
    // written; a budget frame shape swaps in the big names.
    page += "newsurl:http://" + web + "/news/default.rtf%" + DownloadItems() + "ChatOK:0%imageurl:" + files + "%adminurl:http://" + web + "/%files:" + files +
        "%logo:" + (Hostile("picture-bomb") ? std::string(kPictureBombName)
                   : Hostile("frame-bomb")   ? std::string(kFrameBombName)
                   : Hostile("tiny-frames")  ? std::string("tinylogo.gif")
                   : !BudgetFrameShape().empty() ? std::string("biglogo.gif")
                                             : o_.Logo) +
        "%adspace2:" + (Hostile("tiny-frames") ? std::string("tinyad2.gif") : !BudgetFrameShape().empty() ? std::string("bigad2.gif") : o_.AdSpace2) +
        "%winnergif:" + (Hostile("tiny-frames") ? std::string("tinywin.gif") : !BudgetFrameShape().empty() ? std::string("bigwin.gif") : o_.WinnersPicture) + "%</body></html>";
    return page;
}

std::string TestHost::ReplyTo(const std::string& line)
{
    auto passwordOk = [this](const std::string& l) {
        // The password is the text between "#!PW" and "#!AD". An empty Password option accepts any
        // line.
        return o_.Password.empty() || Between(l, "#!PW", "#!AD") == o_.Password;
    };
    if (line.rfind("PPL!G6", 0) == 0) {
        // A wrong password is refused before Refusal is looked at.
        if (!passwordOk(line))
            return "PPL!LOGINPW";
        if (!o_.Refusal.empty())
            return "PPL!LOGINNO" + o_.Refusal;
        // Without an alias of its own every player goes by the player ID (two clients in one chat).
        std::string alias = o_.Alias.empty() ? Between(line, "PPL!G6", "#!PW") : o_.Alias;
        if (Hostile("html-alias"))
            alias = kHtmlAlias;
        return "PPL!LOGINOK" + Field('A', "1") + Field('B', alias) + Field('0', BalanceText()) +
            Field('1', PatternCode()) + Field('C', o_.JackpotTable) + Field('5', std::to_string(SecondsToNextGame()));
    }
    if (line.rfind("PPL!S1", 0) == 0)
    {
        // Post-increment: the serial offered is the current one, and the next S1 gets the one
        // after.
        const int serial = serial_++;
        return "PPL!CARDRG1" + Field('A', std::to_string(serial)) + Field('B', Offer(serial, 4));
    }
    if (line.rfind("PPL!S6", 0) == 0) {
        // Ten slots take ten serials. With serial_ 1000, A carries 1000, slots B..K carry
        // 1000..1009, and serial_ becomes 1010.
        std::string reply = "PPL!CARDRG1" + Field('A', std::to_string(serial_));
        serial_ += 10;
        for (char x = 'B'; x <= 'K'; ++x) {
            const int serial = serial_ - 10 + (x - 'B');
            std::string faces = Offer(serial, 4);
            if (x == 'B' && Hostile("out-of-range-card")) {
                faces = OutOfRangeFaces(faces);
                // The altered faces replace the offer, so buying this serial returns what was
                // sent.
                offered_[std::to_string(serial)] = faces;
            }
            if (x == 'B' && Hostile("short-faces")) {
                faces = ShortFaces(faces, 25);
                offered_[std::to_string(serial)] = faces;
                Note("request: slot 1 of the ten slots holds one face (hostile)");
            }
            reply += Field(x, faces);
        }
        return reply;
    }
    if (line.rfind("PPL!B7", 0) == 0)
        return passwordOk(line) ? BuyReply(line) : "PPL!LOGINPW";
    if (line.rfind("PPL!GS", 0) == 0)
        return WinnersReply(line);
    // An unknown line gets no reply at all.
    return std::string();
}

void TestHost::OnRequestConnection(QTcpSocket* s)
{
    Note("request: connected");
    // o_.Fault is tested directly, not per game, so every request connection is reset.
    if (o_.Fault == "reset-requests") {
        // An abortive close: with the linger off, the close sends a reset instead of an end.
        const linger off{1, 0};
        ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        Note("request: connection reset (fault)");
        s->abort();
        s->deleteLater();
        return;
    }
    auto buffer = std::make_shared<std::string>();
    // Deletion runs in the socket's own context, after its signals are done.
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
        ReadLines(s, buffer, [this, s](const std::string& line) {
            Note("request: < " + line);
            // With SilentRequests the line is still logged, but nothing is sent.
            if (o_.SilentRequests)
                return;
            const std::string reply = ReplyTo(line);
            if (reply.empty())
                return;
            // A buy that the host takes (and charges) but never confirms, or confirms late.
            const bool buy = line.rfind("PPL!B7", 0) == 0;
            // ReplyTo has already run BuyReply, so the buy is charged before any of these faults
            // withholds the answer.
            if (buy && FaultThisGame("drop-buy")) {
                Note("request: buy closed without a reply");
                s->disconnectFromHost();
                return;
            }
            if (buy && FaultThisGame("mute-buy")) {
                Note("request: buy taken and never answered");
                return;
            }
            if (buy && FaultThisGame("slow-buy")) {
                Note("request: buy answered in " + std::to_string(o_.BuyDelayMs) + " ms");
                // The timer uses the socket as its context, so a delayed answer is dropped if the
                // socket is gone first.
                QTimer::singleShot(std::max(0, o_.BuyDelayMs), s, [this, s, reply] {
                    Note("request: > " + reply);
                    SendLine(s, reply);
                });
                return;
            }
            Note("request: > " + reply);
            SendLine(s, reply);
            // The port goes down only after the ten slots' reply has been written.
            if (line.rfind("PPL!S6", 0) == 0 && FaultThisGame("buy-port-down"))
                TakeRequestPortDown();
        });
    });
}

void TestHost::OnWaitConnection(QTcpSocket* s)
{
    Note("waiting: connected");
    // The timer is a child of the socket and dies with it.
    auto* timer = new QTimer(s);
    auto sent = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, s, [this, s, timer, sent] {
        // While a game is played the player waits here for the next game's sales.
        if (*sent < o_.WaitLines || running_) {
            // With WaitLines 3, three "PPLACKWAT" lines go out, then "PPLACKBUY1" on the fourth
            // tick; while a game is running the wait lines go on.
            SendLine(s, "PPLACKWAT");
            ++*sent;
            return;
        }
        Note("waiting: > PPLACKBUY1");
        SendLine(s, "PPLACKBUY1");
        // One "PPLACKBUY1" per connection; the timer does not start again.
        timer->stop();
    });
    connect(s, &QTcpSocket::disconnected, s, [this, s] {
        Note("waiting: closed by client");
        s->deleteLater();
    });
    auto buffer = std::make_shared<std::string>();
    connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
        ReadLines(s, buffer, [this](const std::string& l) { Note("waiting: < " + l); });
    });
    if (Hostile("bad-lines"))
        SendBadLines(s);
    timer->start(std::max(1, o_.WaitMs));
}

std::string TestHost::PictureBomb()
{
    // A progressive grey JPEG of 8 x 8 pixels whose frame header was made to say 16384 x 16384.
    static const char* const kHex =
        "ffd8fffe000931363338347371ffe000104a46494600010100000100010000ffdb00430050373c463c32504641465a55"
        "505f78c882786e6e78f5afb991c8ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffc2000b084000400001011100ffc40014000100000000000000000000000000000000ffda00080101000000"
        "017fffc40014100100000000000000000000000000000000ffda00080101000105027fffc40014100100000000000000"
        "000000000000000000ffda0008010100063f027fffc40014100100000000000000000000000000000000ffda00080101"
        "00013f217fffda00080101000000107fffc40014100100000000000000000000000000000000ffda0008010100013f10"
        "7fffd9";
    std::string bytes;
    // Each pair of hex digits becomes one byte; a lone last digit would be dropped.
    for (const char* p = kHex; p[0] && p[1]; p += 2)
        bytes += char(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

// A flood that a broken host could send: buy lines without their digit, then lines longer
// than any read buffer of the client.
void TestHost::SendBadLines(QTcpSocket* s)
{
    Note("waiting: > 8000 x PPLACKBUYx, 5000 lines of 2100 bytes");
    std::string flood;
    for (int i = 0; i < 8000; ++i)
        flood += "PPLACKBUYx\r\n";
    for (int i = 0; i < 5000; ++i)
        flood += "PPLACKWAT" + std::string(2091, char('a' + i % 26)) + "\r\n";
    s->write(flood.data(), static_cast<qint64>(flood.size()));
}

std::string TestHost::StatusLine() const
{
    // The player count is the number of open game-channel connections, not of buyers.
    return "PPLGS" + Field('0', "A") + Field('8', GameNumber()) + Field('7', PatternCode()) +
        Field('2', o_.Jackpot) + Field('3', std::to_string(gameClients_.size())) +
        Field('4', std::to_string(secondsToStart_));
}

void TestHost::ReadPatternTable()
{
    if (o_.FilesFolder.empty())
        return;
    QFile table(QDir(QString::fromStdString(o_.FilesFolder)).filePath("patterns.txt"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!table.atEnd()) {
        const QString line = QString::fromLatin1(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // SkipEmptyParts lets fields be separated by any run of spaces.
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        // A line needs a 9-character code and at least three fields. Characters 7 and 8 of the
        // code are the key, and only the picture's file name is kept: "A01000001 g.gif
        // images/p1.gif" maps "01" to "p1.gif".
        if (f.size() < 3 || f[0].size() != 9)
            continue;
        const QString picture = f[2].section('/', -1);
        patternPictures_[f[0].mid(7, 2).toStdString()] = picture.toStdString();
    }
}

std::string TestHost::PatternPictureName() const
{
    // A pattern shorter than nine characters counts as id "00". "A01000001" without a table entry
    // gives "pat01.gif".
    const std::string id = o_.Pattern.size() >= 9 ? o_.Pattern.substr(7, 2) : std::string("00");
    const auto it = patternPictures_.find(id);
    return it != patternPictures_.end() ? it->second : "pat" + id + ".gif";
}

void TestHost::Broadcast(const std::string& line)
{
    for (QTcpSocket* s : gameClients_)
        SendLine(s, line);
}

void TestHost::OnWebConnection(QTcpSocket* s)
{
    auto buffer = std::make_shared<std::string>();
    // done makes each connection answer one request; data arriving after it is ignored.
    auto done = std::make_shared<bool>(false);
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, done] {
        const QByteArray data = s->readAll();
        buffer->append(data.constData(), data.size());
        if (*done)
            return;
        WebRequest request;
        // False until the head and its whole body have arrived; the next readyRead tries again
        // from the start of the buffer.
        if (!ReadWebRequest(s, *buffer, request))
            return;
        *done = true;
        AnswerWebRequest(s, request);
    });
}

bool TestHost::ReadWebRequest(QTcpSocket* s, const std::string& buffer, WebRequest& request)
{
    const size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos) {
        // Only an unfinished head over 64 KiB aborts; a body is bounded by the length cap below.
        if (buffer.size() > 65536)
            s->abort();
        return false;
    }
    const std::string head = buffer.substr(0, end);
    const std::string first = head.substr(0, head.find("\r\n"));
    size_t length = 0;
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The header name is matched in the lower-cased head. A body longer than the capped length is
    // cut to it.
    const size_t cl = lower.find("content-length:");
    if (cl != std::string::npos)
        length = std::min<size_t>(std::strtoul(lower.c_str() + cl + 15, nullptr, 10), 65536);
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.substr(end + 4, length);
    Note("web: < " + first + (request.body.empty() ? "" : " " + request.body));
    request.method = first.substr(0, first.find(' '));
    // The path is the text between the first two spaces of the request line.
    request.path = Between(first, " ", " ");
    request.lowerPath = request.path;
    std::transform(request.lowerPath.begin(), request.lowerPath.end(), request.lowerPath.begin(),
        [](unsigned char c) { return std::tolower(c); });
    return true;
}

void TestHost::AnswerWebRequest(QTcpSocket* s, const WebRequest& request)
{
    const std::string& method = request.method;
    const std::string& lowerPath = request.lowerPath;
    if (method == "GET" && ServeUpdate(s, request.path))
        return;
    if (method == "POST" && Hostile("login-redirect") && lowerPath == kLoginPath) {
        SendLoginRedirect(s);
        return;
    }
    if (SendNewsRedirectLoop(s, request))
        return;
    // The status stays 200 unless a server of a file sets 404. Only 200 replies may be played
    // hostile.
    int status = 200;
    std::string reply;
    if (!HostileWebReply(request, reply)) {
        if (method == "POST" && lowerPath == kLoginPath)
            reply = LoginPage();
        else if (!ServeSoundSets(method, request.path, reply, status))
            ServeFolderFile(request, reply, status);
    }
    if (status == 200 && PlayHostileReply(s, WebReplyKindOf(request), reply))
        return;
    SendWebReply(s, status, std::move(reply));
}

bool TestHost::HostileWebReply(const WebRequest& request, std::string& reply) const
{
    const std::string& method = request.method;
    const std::string& lowerPath = request.lowerPath;
    // The bomb is served under the logo name the login page gives for "picture-bomb".
    if (method == "GET" && Hostile("picture-bomb") && lowerPath == std::string("/images/") + kPictureBombName) {
        reply = PictureBomb();
        return true;
    }
    // The file object is always made, but it is only opened when the earlier conditions hold. The
    // odd pattern name is then answered with the bytes of the ordinary pat01.gif.
    if (QFile grid(QDir(QString::fromStdString(o_.FilesFolder)).filePath("images/pat01.gif"));
        method == "GET" && Hostile("odd-pattern-name") && lowerPath == "/images/pat%ff%fe.gif" &&
        !o_.FilesFolder.empty() && grid.open(QIODevice::ReadOnly)) {
        const QByteArray content = grid.readAll();
        reply.assign(content.constData(), content.size());
        return true;
    }
    if (std::string picture = method == "GET" ? HostilePicture(lowerPath) : std::string(); !picture.empty()) {
        reply = std::move(picture);
        return true;
    }
    // Any .rtf GET may be flooded; NewsFlood is empty unless a flood option is on, and then the
    // request falls through.
    if (std::string flood = method == "GET" && HasExtension(lowerPath, ".rtf") ? NewsFlood() : std::string();
        !flood.empty()) {
        reply = std::move(flood);
        return true;
    }
    if (method == "GET" && Hostile("slow-wave") && lowerPath == "/sounds/null.wav") {
        reply = SlowWave();
        return true;
    }
    return false;
}

void TestHost::ServeFolderFile(const WebRequest& request, std::string& reply, int& status) const
{
    QStringList parts;
    // Anything but a GET, no files folder, or a path that fails PathSegments is answered 404.
    if (request.method != "GET" || o_.FilesFolder.empty() || !PathSegments(request.path, parts)) {
        status = 404;
        return;
    }
    // Files of the folder, found whatever the case of their names; a name travels
    // percent-encoded ("a%231.gif" is the file a#1.gif).
    QDir dir(QString::fromStdString(o_.FilesFolder));
    QString found;
    QDir cur = dir;
    // Each segment is matched without case, so "/Images/LOGO.gif" finds images/logo.gif; of
    // several matches the last listed wins. A middle segment naming a file lists no entries, so
    // the walk stops.
    for (int i = 0; i < parts.size(); ++i) {
        QString match;
        for (const QString& e : cur.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0)
                match = e;
        if (match.isEmpty())
            break;
        if (i + 1 == parts.size())
            found = cur.filePath(match);
        else
            cur = QDir(cur.filePath(match));
    }
    QFile f(found);
    // A path not found to its last segment, or a file that cannot be opened, is answered 404.
    if (!found.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QByteArray content = f.readAll();
        reply.assign(content.constData(), content.size());
    } else
        status = 404;
}

TestHost::WebReplyKind TestHost::WebReplyKindOf(const WebRequest& request)
{
    const std::string& lowerPath = request.lowerPath;
    const bool text = (request.method == "POST" && lowerPath == kLoginPath) || lowerPath.rfind("/divozerev/", 0) == 0;
    const bool program = lowerPath.rfind("/sounds/", 0) == 0 && HasExtension(lowerPath, ".exe");
    // Text is tested first, so a login POST is Text; .exe files under /sounds/ are Program;
    // everything else is File.
    return text ? WebReplyKind::Text : program ? WebReplyKind::Program : WebReplyKind::File;
}

void TestHost::SendWebReply(QTcpSocket* s, int status, std::string reply)
{
    // Any status but 200 is sent with the Not Found body and reason.
    if (status == 404)
        reply = "<html><body>Not Found</body></html>";
    Note("web: > " + std::to_string(status) + " " + std::to_string(reply.size()) + " bytes");
    const std::string out = "HTTP/1.0 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
        "\r\nContent-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
    s->write(out.data(), static_cast<qint64>(out.size()));
    // HTTP/1.0 with "Connection: close": the host closes after writing, and the socket then
    // deletes itself on disconnect.
    s->disconnectFromHost();
}
