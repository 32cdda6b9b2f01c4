#pragma once
// One chat room of the test host: a TCP line server on 127.0.0.1 that speaks the room's side of
// the chat protocol. It asks every new connection who it is ("S1"), takes the answer ("G"),
// lists the members ("SL"), tells the others of comings ("SA") and goings ("SR"), passes every
// chat line ("B") on to all members as "S0", and answers "L" with the list. Tests drive it
// further: any line to everyone, members without a connection, closing everyone.
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

class ChatRoom : public QObject {
    Q_OBJECT
public:
    explicit ChatRoom(std::string name, QObject* parent = nullptr);
    ~ChatRoom() override;

    // Listens on 127.0.0.1 (0: any free port); false when the port cannot be had.
    bool Listen(quint16 port);
    void Stop();
    quint16 Port() const { return server_.serverPort(); }
    const std::string& Name() const { return name_; }

    // Names of the members, in the order they came in.
    std::vector<std::string> Members() const;
    int Connections() const { return static_cast<int>(clients_.size()); }

    // A line to every connection, identified or not.
    void SendToAll(const std::string& line);
    // A member without a connection comes in or goes: "SA" or "SR" to everyone.
    void Join(const std::string& nick);
    void Leave(const std::string& nick);
    // Every connection is sent away: with "SX" first when sayGoodbye, else simply closed.
    void CloseAll(bool sayGoodbye);

    // Lines sent to each member once it has named itself, after the member list.
    std::vector<std::string> Greeting;
    // After the greeting, this many chat lines ("S0") and as many joins ("SA" of members
    // "Guest1" ...), one after the other, at once: a room of a long evening in a second.
    int FloodLines = 0;

    // Every line received and sent, as "<" / ">" lines.
    std::function<void(const std::string&)> Log;

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        std::string buffer;
        std::string nick;          // empty until the "G" line
        bool identified = false;
    };
    void OnConnection(QTcpSocket* s);
    void OnLine(Client& c, const std::string& line);
    void Gone(QTcpSocket* s);
    void Send(Client& c, const std::string& line);
    void SendToMembers(const std::string& line, const Client* except = nullptr);
    void SendList(Client& c);
    void SendFlood(Client& c);
    void Note(const std::string& what);
    Client* Find(QTcpSocket* s);

    std::string name_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::string> guests_;   // members without a connection
};

// A command for the rooms, as the test host reads them from its input:
//   chat <k> send <line>   chat <k> join <nick>   chat <k> leave <nick>
//   chat <k> close         chat <k> sx
// Returns an empty text when done, else what is wrong with the command.
std::string RunChatCommand(const std::function<ChatRoom*(int k)>& room, const std::string& command);
