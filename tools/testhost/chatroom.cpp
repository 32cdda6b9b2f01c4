/*
 * Runs one chat room as a line server over Qt sockets. The server's newConnection signal feeds
 * OnConnection, which gives each socket a Client record owned by clients_ and a readyRead handler.
 * That handler cuts the input at CRLF and hands each line to OnLine, which answers and relays
 * through Send, SendToMembers and SendList. Gone drops the record when its socket disconnects.
 * Members are the identified clients plus guests_, names that Join and Leave add without a socket.
 * CloseAll and the destructor cut a socket's signals before closing it, so Gone never runs for a
 * record already taken out.
 */
#include "chatroom.h"

#include <QTcpSocket>
#include <algorithm>

namespace {
// A client that never ends its line costs no more than this.
constexpr size_t kMaxLine = 4096;
}

ChatRoom::ChatRoom(std::string name, QObject* parent) : QObject(parent), name_(std::move(name))
{
    // One newConnection signal may stand for several waiting sockets, so the loop drains
    // nextPendingConnection until it returns null.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection())
            OnConnection(s);
    });
}

ChatRoom::~ChatRoom()
{
    for (auto& c : clients_) {
        // Signals are cut first so that abort cannot reach Gone while the room is being destroyed;
        // abort drops each connection at once, without writing what is still queued.
        QObject::disconnect(c->socket, nullptr, this, nullptr);
        c->socket->abort();
        c->socket->deleteLater();
    }
}

bool ChatRoom::Listen(quint16 port)
{
    // Only the loopback address is bound. With port 0 the system picks a free port, and the log
    // line below reports that port through Port(), not the 0 asked for.
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        Note("cannot listen on port " + std::to_string(port) + ": " + server_.errorString().toStdString());
        return false;
    }
    Note("listening on 127.0.0.1:" + std::to_string(Port()));
    return true;
}

void ChatRoom::Stop() { server_.close(); }

std::vector<std::string> ChatRoom::Members() const
{
    // Connectionless guests come first, then identified clients in the order of clients_; a client
    // that has sent "R" is left out.
    std::vector<std::string> names = guests_;
    for (const auto& c : clients_)
        if (c->identified)
            names.push_back(c->nick);
    return names;
}

void ChatRoom::Note(const std::string& what)
{
    if (Log)
        Log("chat " + name_ + ": " + what);
}

ChatRoom::Client* ChatRoom::Find(QTcpSocket* s)
{
    for (auto& c : clients_)
        if (c->socket == s)
            return c.get();
    return nullptr;
}

void ChatRoom::Send(Client& c, const std::string& line)
{
    // Every line goes out with CRLF appended; the log names a client still without a nick as
    // "(new)".
    const std::string out = line + "\r\n";
    c.socket->write(out.data(), static_cast<qint64>(out.size()));
    Note("> " + (c.nick.empty() ? std::string("(new)") : c.nick) + " " + line);
}

void ChatRoom::SendFlood(Client& c)
{
    std::string out;
    for (int i = 1; i <= FloodLines; ++i) {
        out += "S0Flood" + std::to_string(i % 97) + ": line " + std::to_string(i) + " of the flood\r\n";
        out += "SAGuest" + std::to_string(i) + "\r\n";
    }
    c.socket->write(out.data(), static_cast<qint64>(out.size()));
    Note("> " + c.nick + " " + std::to_string(FloodLines) + " chat lines and as many joins (hostile)");
}

void ChatRoom::SendToMembers(const std::string& line, const Client* except)
{
    // Only identified clients hear member traffic; except keeps the client that caused the line
    // from hearing of itself.
    for (auto& c : clients_)
        if (c->identified && c.get() != except)
            Send(*c, line);
}

void ChatRoom::SendToAll(const std::string& line)
{
    for (auto& c : clients_)
        Send(*c, line);
}

void ChatRoom::SendList(Client& c)
{
    for (const std::string& name : Members())
        Send(c, "SL" + name);
}

void ChatRoom::Join(const std::string& nick)
{
    // Duplicates are kept: joining a nick twice lists it twice, and Leave removes one copy.
    guests_.push_back(nick);
    SendToMembers("SA" + nick);
}

void ChatRoom::Leave(const std::string& nick)
{
    auto it = std::find(guests_.begin(), guests_.end(), nick);
    if (it != guests_.end())
        guests_.erase(it);
    // The SR goes out even when nick was not among the guests.
    SendToMembers("SR" + nick);
}

void ChatRoom::CloseAll(bool sayGoodbye)
{
    // Taken out first: a close may report the going at once.
    std::vector<std::unique_ptr<Client>> leaving;
    leaving.swap(clients_);
    for (auto& c : leaving) {
        // With its signals cut, the socket can no longer call Gone, which would not find it in
        // clients_ anyway.
        QObject::disconnect(c->socket, nullptr, this, nullptr);
        if (sayGoodbye)
            Send(*c, "SX");
        // disconnectFromHost lets queued data, the SX among it, go out first. It may also close at
        // once and emit disconnected before the connect below exists, which is why the state is
        // checked and the socket deleted directly when already unconnected.
        c->socket->disconnectFromHost();
        QObject::connect(c->socket, &QTcpSocket::disconnected, c->socket, &QObject::deleteLater);
        if (c->socket->state() == QAbstractSocket::UnconnectedState)
            c->socket->deleteLater();
    }
    Note(std::string("closed every connection") + (sayGoodbye ? " with SX" : ""));
}

void ChatRoom::OnConnection(QTcpSocket* s)
{
    // The record is owned by clients_; the reference c stays valid because the vector holds
    // pointers, and the records do not move when it grows.
    clients_.push_back(std::make_unique<Client>());
    Client& c = *clients_.back();
    c.socket = s;
    Note("connected");
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
        Client* c = Find(s);
        if (!c)
            return;
        const QByteArray data = s->readAll();
        c->buffer.append(data.constData(), data.size());
        for (;;) {
            c = Find(s);   // a line may have sent the client away
            if (!c)
                return;
            // Complete lines are taken one by one; a lone "\n" does not end a line.
            const size_t end = c->buffer.find("\r\n");
            if (end == std::string::npos)
                break;
            const std::string line = c->buffer.substr(0, end);
            c->buffer.erase(0, end + 2);
            OnLine(*c, line);
        }
        // A partial line longer than kMaxLine is thrown away, and the bytes that follow start a
        // new line, so a client that never sends CRLF holds at most about kMaxLine plus one read.
        if (c->buffer.size() > kMaxLine)
            c->buffer.clear();
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { Gone(s); });
    // S1 is the room's first line to every connection, asking it to name itself.
    Send(c, "S1");
}

void ChatRoom::OnLine(Client& c, const std::string& line)
{
    Note("< " + (c.nick.empty() ? std::string("(new)") : c.nick) + " " + line);
    // Empty lines are only logged.
    if (line.empty())
        return;
    switch (line[0]) {
    case 'G': {
        // "G" nick "%1" player "%2": a member names itself.
        const size_t end = line.find("%1");
        // The nick runs from after the G to the "%1", or to the end when there is none:
        // "Gbob%1p%2x" gives "bob".
        const std::string nick = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        // A later G renames the client and sends the list again, but the greeting, flood and SA go
        // out only the first time, or again after an R.
        const bool first = !c.identified;
        c.nick = nick;
        c.identified = true;
        SendList(c);
        if (first)
            for (const std::string& g : Greeting)
                Send(c, g);
        if (first && FloodLines > 0)
            SendFlood(c);
        if (first)
            SendToMembers("SA" + nick, &c);
        break;
    }
    case 'B':
        // A chat line from a client that has not named itself is dropped; from a member it reaches
        // every member, the sender included.
        if (c.identified)
            SendToMembers("S0" + line.substr(1));
        break;
    case 'L':
        SendList(c);
        break;
    case 'R':
        // R takes the client out of the members but keeps its connection and nick; the others hear
        // SR.
        if (c.identified) {
            c.identified = false;
            SendToMembers("SR" + c.nick, &c);
        }
        break;
    default:   // "Q": still there; nothing to answer
        break;
    }
}

void ChatRoom::Gone(QTcpSocket* s)
{
    auto it = std::find_if(clients_.begin(), clients_.end(), [s](const auto& c) { return c->socket == s; });
    if (it == clients_.end())
        return;
    // The record is moved out before it is erased, so it lives through the log line and the SR
    // below, and the departed socket is no longer among those SendToMembers writes to.
    std::unique_ptr<Client> c = std::move(*it);
    clients_.erase(it);
    Note("closed by " + (c->nick.empty() ? std::string("(new)") : c->nick));
    // Gone without saying goodbye: the others hear of it all the same.
    if (c->identified)
        SendToMembers("SR" + c->nick);
    // deleteLater, not delete, because Gone runs from the socket's own disconnected signal.
    s->deleteLater();
}

std::string RunChatCommand(const std::function<ChatRoom*(int k)>& room, const std::string& command)
{
    // "chat" k verb [rest of the line]
    if (command.rfind("chat ", 0) != 0)
        return "not a chat command";
    size_t at = 5;
    size_t space = command.find(' ', at);
    const std::string number = command.substr(at, space == std::string::npos ? std::string::npos : space - at);
    int k = 0;
    // Only digits are taken, and a number already past 100 refuses its next digit, so k stays far
    // from overflow: "12345" is refused at its fourth digit.
    for (char ch : number) {
        if (ch < '0' || ch > '9' || k > 100)
            return "no such room: " + number;
        k = k * 10 + (ch - '0');
    }
    // An empty number, as in "chat  send", asks for no room at all.
    ChatRoom* r = number.empty() ? nullptr : room(k);
    if (!r)
        return "no such room: " + number;
    if (space == std::string::npos)
        return "missing what to do";
    at = space + 1;
    space = command.find(' ', at);
    // The verb ends at the next blank and the rest of the line goes on whole: "chat 2 send hi all"
    // gives verb "send" and rest "hi all". Send with nothing after it sends an empty line; join or
    // leave without a nick counts as an unknown command.
    const std::string verb = command.substr(at, space == std::string::npos ? std::string::npos : space - at);
    const std::string rest = space == std::string::npos ? std::string() : command.substr(space + 1);
    if (verb == "send")
        r->SendToAll(rest);
    else if (verb == "join" && !rest.empty())
        r->Join(rest);
    else if (verb == "leave" && !rest.empty())
        r->Leave(rest);
    else if (verb == "close")
        r->CloseAll(false);
    else if (verb == "sx")
        r->CloseAll(true);
    else
        return "unknown chat command: " + verb;
    return std::string();
}
