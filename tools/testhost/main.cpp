// testhost: a local game service for trying the client and for tests. Listens on 127.0.0.1.
#include "testhost.h"
#include "chatroom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("testhost");
    // Starts from the defaults of TestHostOptions; only the options given on the command line
    // override them.
    TestHostOptions o;
    QCommandLineParser p;
    p.setApplicationDescription("Local game service: web login, request, waiting and game channels.");
    p.addHelpOption();
    // Each entry gives an option's name, its help and a setter that stores the value in o, so one
    // table drives both declaring the options and reading them back.
    struct Opt {
        const char* name;
        const char* help;
        std::function<void(const QString&)> set;
    };
    // QString::toInt yields 0 for text that is not a number, so "--web-port=abc" asks for any free
    // port, as 0 does.
    auto toInt = [](const QString& v) { return v.toInt(); };
    // The setters capture o by reference and run only after process has parsed the command line.
    const std::vector<Opt> opts = {
        {"web-port", "HTTP port of the login page and files (0: any free)", [&](const QString& v) { o.WebPort = toInt(v); }},
        {"request-port", "port of the request channel", [&](const QString& v) { o.RequestPort = toInt(v); }},
        {"wait-port", "port of the waiting channel", [&](const QString& v) { o.WaitPort = toInt(v); }},
        {"game-port", "port of the game channel", [&](const QString& v) { o.GamePort = toInt(v); }},
        {"host-name", "game host named in the login reply", [&](const QString& v) { o.HostName = v.toStdString(); }},
        {"tick-ms", "period of the sales status lines", [&](const QString& v) { o.TickMs = toInt(v); }},
        {"sales-seconds", "countdown of card sales per game", [&](const QString& v) { o.SalesSeconds = toInt(v); }},
        {"game-seconds", "ticks from the game start to game over", [&](const QString& v) { o.GameSeconds = toInt(v); }},
        {"wait-ms", "period of PPLACKWAT lines", [&](const QString& v) { o.WaitMs = toInt(v); }},
        {"wait-lines", "PPLACKWAT lines before PPLACKBUY", [&](const QString& v) { o.WaitLines = toInt(v); }},
        {"calls", "calls in a game (at most 75)", [&](const QString& v) { o.Calls = toInt(v); }},
        {"bingo-index", "call at which the bingo falls", [&](const QString& v) { o.BingoIndex = toInt(v); }},
        {"end-index", "call at which the game ends", [&](const QString& v) { o.EndIndex = toInt(v); }},
        {"pattern", "nine-character pattern code", [&](const QString& v) { o.Pattern = v.toStdString(); }},
        {"jackpot-table", "jackpot table of the login reply", [&](const QString& v) { o.JackpotTable = v.toStdString(); }},
        {"jackpot", "jackpot amount", [&](const QString& v) { o.Jackpot = v.toStdString(); }},
        {"first-game", "number of the first game", [&](const QString& v) { o.FirstGame = toInt(v); }},
        {"seed", "seed of the card faces and calls", [&](const QString& v) { o.Seed = v.toUInt(); }},
        {"password", "the one password accepted (default: any)", [&](const QString& v) { o.Password = v.toStdString(); }},
        {"refuse", "refuse every login and buy with this text", [&](const QString& v) { o.Refusal = v.toStdString(); }},
        {"alias", "alias of the player", [&](const QString& v) { o.Alias = v.toStdString(); }},
        {"balance", "balance of the player", [&](const QString& v) { o.Balance = v.toStdString(); }},
        {"chat-rooms", "chat rooms to run (at most 6)", [&](const QString& v) { o.ChatRooms = toInt(v); }},
        {"chat-port", "port of chat room 1; room k on the port k - 1 above (0: free ports)", [&](const QString& v) { o.ChatPort = toInt(v); }},
        {"files", "folder served over HTTP (images, sounds, news)", [&](const QString& v) { o.FilesFolder = v.toStdString(); }},
        {"logo", "logo picture named in the login reply", [&](const QString& v) { o.Logo = v.toStdString(); }},
        {"adspace2", "second advertising picture named in the login reply", [&](const QString& v) { o.AdSpace2 = v.toStdString(); }},
        {"winners", "winners backdrop named in the login reply", [&](const QString& v) { o.WinnersPicture = v.toStdString(); }},
        {"upgrade", "answer the web login with UPGRADE and this question", [&](const QString& v) { o.UpgradeMessage = v.toStdString(); }},
        {"update-file", "file served as /updates/plwin32.exe", [&](const QString& v) { o.UpdateFile = v.toStdString(); }},
        {"update-rate", "bytes a second of the update file (default: at once)", [&](const QString& v) { o.UpdateRate = toInt(v); }},
        {"card-price", "price of one card face, taken off the balance", [&](const QString& v) { o.CardPrice = v.toStdString(); }},
        {"refuse-buy", "refuse every buy with this text", [&](const QString& v) { o.BuyRefusal = v.toStdString(); }},
        {"max-cards", "buys per game before the maximum-cards refusal", [&](const QString& v) { o.MaxCards = toInt(v); }},
        {"winner-names", "winners of the last game, separated by commas", [&](const QString& v) { o.Winners = v.toStdString(); }},
        {"winners-note", "text at the foot of the winners window", [&](const QString& v) { o.WinnersNote = v.toStdString(); }},
        {"packages", "folder of the sound-set packages (cset1.exe ...)", [&](const QString& v) { o.PackagesFolder = v.toStdString(); }},
        {"fault", "a failure played into the games, one of:", [&](const QString& v) { o.Fault = v.toStdString(); }},
        {"buy-delay-ms", "how late --fault slow-buy answers a buy (default 8000); --fault drop-buy closes it unanswered", [&](const QString& v) { o.BuyDelayMs = toInt(v); }},
        {"port-down-ms", "how long --fault buy-port-down keeps the request port refusing (default: until the game start)", [&](const QString& v) { o.PortDownMs = toInt(v); }},
        {"fault-every", "play the fault in every n-th game (default 1)", [&](const QString& v) { o.FaultEvery = toInt(v); }},
        {"hostile", "hostile behaviours, separated by commas, of:", [&](const QString& v) { o.Hostile = v.toStdString(); }},
        {"news", "the news document served as /news/default.rtf", [&](const QString& v) { o.NewsFile = v.toStdString(); }},
    };
    for (const Opt& opt : opts) {
        std::string help = opt.help;
        // Only the fault and hostile helps end in ":"; they get the accepted names appended, from
        // FaultNames or HostileNames.
        if (help.back() == ':')
            help += BehaviourHelp(std::string(opt.name) == "fault" ? FaultNames() : HostileNames());
        // Every option of the table takes a value.
        p.addOption(QCommandLineOption(QString::fromLatin1(opt.name), QString::fromStdString(help), "value"));
    }
    QCommandLineOption portsFile("ports-file", "write the ports listened on to this file, as shell assignments", "file");
    p.addOption(portsFile);
    // A flag, without a value.
    QCommandLineOption silent("silent-requests", "read requests and never reply");
    p.addOption(silent);
    // process ends the program itself on --help or on a command line it cannot parse.
    p.process(app);
    for (const Opt& opt : opts)
        if (p.isSet(QString::fromLatin1(opt.name)))
            opt.set(p.value(QString::fromLatin1(opt.name)));
    o.SilentRequests = p.isSet(silent);
    // Names in --fault or --hostile that are not known stop the host before anything listens; exit
    // status 2 marks a bad command line, 1 a failure to start.
    if (const std::string unknown = UnknownBehaviours(o.Fault, o.Hostile); !unknown.empty()) {
        std::fprintf(stderr, "testhost: %s\n", unknown.c_str());
        return 2;
    }

    TestHost host(o);
    if (!host.Start()) {
        // The reason is the last line logged ("web: cannot listen on port 8080: ...").
        std::fprintf(stderr, "testhost: could not start: %s\n",
            host.Received().empty() ? "a listener failed" : host.Received().back().c_str());
        return 1;
    }
    if (p.isSet(portsFile)) {
        // Written whole under a temporary name, so a reader never sees half of it.
        const QString name = p.value(portsFile);
        // The .part file is truncated, so a leftover from an earlier run does not leak into this
        // one; failing to open it ends the host with status 1 though it already listens.
        QFile f(name + ".part");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // With ports 8080 to 8083 this writes WEB_PORT=8080, REQUEST_PORT=8081, WAIT_PORT=8082 and
        // GAME_PORT=8083, one a line, ready for a shell to source.
        f.write(QString("WEB_PORT=%1\nREQUEST_PORT=%2\nWAIT_PORT=%3\nGAME_PORT=%4\n")
                    .arg(host.WebPort()).arg(host.RequestPort()).arg(host.WaitPort()).arg(host.GamePort())
                    .toLatin1());
        // One CHAT_PORTk line for each room, k from 1, with the port the room really listens on.
        for (int k = 1; k <= host.ChatRoomCount(); ++k)
            f.write(QString("CHAT_PORT%1=%2\n").arg(k).arg(host.Chat(k)->Port()).toLatin1());
        f.close();
        // QFile::rename does not replace an existing file, so the old one is removed first; a
        // reader may briefly find no file, but never a partial one.
        QFile::remove(name);
        if (!QFile::rename(name + ".part", name))
            return 1;
    }
    // Commands for the chat rooms, one a line on the input (see chatroom.h).
    QSocketNotifier input(0, QSocketNotifier::Read);
    // Input that has not yet reached a newline, kept across reads.
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        // Reads descriptor 0 directly, taking at most 4096 bytes of whatever is there; one read
        // may hold several commands, or part of one.
        const ssize_t n = ::read(0, buf, sizeof buf);
        // Zero is the end of input, negative a failed read; either way the notifier is switched
        // off, because a closed input stays readable and would wake it again and again.
        if (n <= 0) {
            input.setEnabled(false);   // the input is closed: the host runs on
            return;
        }
        pending.append(buf, size_t(n));
        // Lines end at "\n"; a trailing "\r" is dropped so CRLF input works too, and blank lines
        // are skipped.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            // Room numbers go to host.Chat; RunChatCommand treats a null answer as no such room.
            const std::string error = RunChatCommand([&](int k) { return host.Chat(k); }, line);
            // Every command lands in the host's log, with the reason when it is refused.
            host.Log(error.empty() ? "command: " + line : "command refused: " + error);
        }
        // Unterminated input beyond 64 KiB is dropped, so a line that never ends cannot grow
        // without bound.
        if (pending.size() > 65536)
            pending.clear();
    });
    // The event loop now serves the listeners, the chat rooms and the input together until the
    // application quits.
    return app.exec();
}
