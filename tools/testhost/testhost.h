#pragma once
// A local game service for tests and for trying the client: the web login page and the game
// host's request, waiting and game channels, all on 127.0.0.1, with timing and replies set by
// options. Everything it receives is logged.
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class QTcpSocket;
class ChatRoom;

struct TestHostOptions {
    // Ports: 0 picks a free one (read the chosen port back from the host).
    quint16 WebPort = 18080;
    quint16 RequestPort = 11000;
    quint16 WaitPort = 19990;
    quint16 GamePort = 16000;
    std::string HostName = "127.0.0.1";   // the game host the login reply names

    // Timing, in milliseconds and counts.
    int TickMs = 1000;           // one sales-status line per tick on the game channel
    int SalesSeconds = 120;      // countdown of each game's card sales: time to choose faces
                                 // (the client hides them below 35 s) and to buy (below 25 s)
    int GameSeconds = 0;         // ticks from the game start to the game over line (0: as long
                                 // as the client's reveal of EndIndex calls and the bingo take)
    int WaitMs = 1000;           // period of "PPLACKWAT" lines on the waiting channel
    int WaitLines = 3;           // "PPLACKWAT" lines before "PPLACKBUY"

    // The game.
    int Calls = 75;              // length of the call sequence (at most 80)
    int BingoIndex = 15;         // a game of about three minutes at the client's 9 s a call
    int EndIndex = 20;
    std::string Pattern = "A01000001";
    std::string JackpotTable = "SA:500.00]F:50]FA:250.00]";
    std::string Jackpot = "250.00";
    int FirstGame = 1;
    unsigned Seed = 1;

    // Replies.
    std::string Password;        // empty: any password is accepted
    std::string Refusal;         // not empty: every login is refused with this text
    std::string Alias = "TestPlayer";   // empty: each player's alias is its player ID
    std::string Balance = "10.00";
    bool SilentRequests = false; // read requests, send no reply
    // Chat rooms run by the host and named in the login reply: ChatRooms of them (at most six),
    // room k on ChatPort + k - 1, or on free ports when ChatPort is 0. A ChatPort alone runs one.
    int ChatRooms = 0;
    int ChatPort = 0;
    std::string FilesFolder;     // served over HTTP when set (images, sounds, news, packages)
    // Pictures the login reply names; the client fetches the ones it lacks from /images/.
    std::string Logo = "logo.gif";
    std::string AdSpace2 = "adspace2.gif";
    std::string WinnersPicture = "winners.gif";
    // The update path: with a question set the login reply carries "UPGRADE"; UpdateFile is
    // served as /updates/plwin32.exe, UpdateRate bytes a second when set (0: at once).
    std::string UpgradeMessage;
    std::string UpdateFile;
    int UpdateRate = 0;

    // A failure played into the games (testhost_game.cpp): "no-calls" (a game start without its
    // calls), "other-game" (a start that names another game than the tickets), "early-start" (the
    // start while half the countdown is left), "credits" (a buy takes the whole balance),
    // "silent" (no status lines in the sales); the pictures: "damaged-pattern" (the game start
    // names broken.gif, a damaged picture of the files folder), "no-pattern-file" (it names a
    // picture the files host lacks), "files-down" (the login reply names picture and file
    // hosts that refuse connections); on the game channel, halfway through the sales:
    // "stray-game-over" (a bingo and a game-over line, and at the game end the game-over line to
    // every client, also those waiting for the next game), "close-game-channel" (the host closes
    // every game-channel connection); every FaultEvery-th game, from the first.
    // On the request channel: "slow-buy" (a buy answered BuyDelayMs late), "drop-buy" (a buy
    // taken and its connection closed without a reply), "mute-buy" (a buy taken and never
    // answered, its connection held open), "buy-port-down" (after the ten slots of a login the
    // request port refuses connections for PortDownMs; 0: until just after the game start),
    // "reset-requests" (every request connection is reset at once, before any reply).
    std::string Fault;
    int FaultEvery = 1;
    int BuyDelayMs = 8000;
    int PortDownMs = 0;
    // Hostile behaviours of a broken or malicious service, played to see what the client does
    // with them: names separated by commas (the README lists them). Empty: a well-behaved host.
    std::string Hostile;

    // Card sales and winners (testhost_cards.cpp).
    std::string CardPrice = "0.25";      // taken off the balance for every face bought
    std::string BuyRefusal;              // not empty: every buy is refused with this text
    int MaxCards = 0;                    // buys per game before "Maximum Cards per game" (0: any)
    std::string Winners = "Ann,Bob,Cy";  // the last game's winners, as the reply lists them
    std::string WinnersNote = "Thanks for playing!";
    // Sound sets: the three list pages are always served; the packages ("cset1.exe" ...) come
    // from this folder when set. The news document is this file when set, else the files
    // folder's "news/default.rtf".
    std::string PackagesFolder;
    std::string NewsFile;
};

// The names --fault and --hostile take, with a line of help each (testhost_names.cpp).
struct BehaviourName {
    const char* name;
    const char* help;
};
const std::vector<BehaviourName>& FaultNames();
const std::vector<BehaviourName>& HostileNames();
// The help lines of a table, one name a line.
std::string BehaviourHelp(const std::vector<BehaviourName>& names);
// Empty when the fault and every name of the comma-separated hostile list are known; else what
// is wrong, with the names that are.
std::string UnknownBehaviours(const std::string& fault, const std::string& hostile);

// The text after the first "from" up to the next "to" (or to the end); empty when "from" is absent.
std::string Between(const std::string& line, const std::string& from, const std::string& to);

class TestHost : public QObject {
    Q_OBJECT
public:
    explicit TestHost(TestHostOptions options, QObject* parent = nullptr);
    ~TestHost() override;

    // Opens the four listeners; false (with the reason logged) when one cannot listen.
    bool Start();
    void Stop();

    quint16 WebPort() const { return web_.serverPort(); }
    quint16 RequestPort() const { return request_.serverPort(); }
    quint16 WaitPort() const { return wait_.serverPort(); }
    quint16 GamePort() const { return game_.serverPort(); }
    // Chat room k (1 ..), or nullptr.
    ChatRoom* Chat(int k) const;
    int ChatRoomCount() const { return static_cast<int>(chats_.size()); }

    // Every log line, also written to Log (stdout by default).
    const std::vector<std::string>& Received() const { return received_; }
    std::function<void(const std::string&)> Log;

    int SecondsToStart() const { return secondsToStart_; }
    // The seconds to the next game's start: the countdown in the sales, and while a game runs
    // what is left of it and the next sales.
    int SecondsToNextGame() const;
    // Ticks from a game start to its game over line.
    int GameLength() const;
    std::string GameNumber() const;
    const std::string& LastCalls() const { return lastCalls_; }

    // The reply of the request channel to one line (empty: none), and the login page's text.
    std::string ReplyTo(const std::string& requestLine);
    std::string LoginPage() const;

    // Lines of the game channel, as sent.
    std::string StatusLine() const;
    std::string GameStartLine();
    // The number of games started so far, and whether the fault is played in the current one.
    int GamesStarted() const { return gamesStarted_; }
    bool FaultThisGame(const std::string& fault) const;
    // True when the --hostile list names this behaviour.
    bool Hostile(const std::string& name) const;
    static std::string GameOverLine() { return "PPLGS$0D%0"; }
    // What the hostile options send: the alias of "html-alias", and the logo of "picture-bomb"
    // (a 291-byte JPEG that declares 16384 x 16384 pixels) with the name the login reply gives it.
    static constexpr const char* kHtmlAlias = "<a href='file:///etc/passwd'><h1>ACCOUNT LOCKED</h1></a>";
    static constexpr const char* kPictureBombName = "logo.jpg";
    // The web login page of the client this host serves: its version (the client's
    // kClientVersion, 466) is part of the path.
    static constexpr const char* kLoginPath = "/divozerev/kvplay466.asp";
    static std::string PictureBomb();
    // The GIFs of "frame-bomb" and "tiny-frames" (testhost_pictures.cpp): a picture of 1 x 1
    // whose first frame says 65535 x 65535 and whose data repeats one long code a million times
    // (about four billion pixels, 1.5 MB), served as the logo; and a picture of 4096 x 4096 of a
    // hundred frames of 1 x 1 without delay, served as the logo, the second advertising space,
    // the winners backdrop and every pattern grid.
    static constexpr const char* kFrameBombName = "framebomb.gif";
    static std::string FrameBomb();
    static std::string TinyFrames();
    // The GIFs of "big-frames", "many-frames", "interlaced-frames" and "palette-frames", each just
    // within what the client plays of one picture (two frames of 2896 x 2896, plain, interlaced or
    // each with a colour table of its own; 1,000 frames of 128 x 128), served as the logo
    // ("biglogo.gif"), the second advertising space ("bigad2.gif"), the winners backdrop
    // ("bigwin.gif") and every pattern grid and pattern picture, each name a file of its own (the
    // name given in lower case); the shape the host plays, if any.
    static const std::vector<std::string>& BudgetFrameShapes();
    static std::string BudgetFrames(const std::string& shape, const std::string& name);
    std::string BudgetFrameShape() const;
    // What "frame-bomb", "tiny-frames" and the budget-sized animations serve for a path of the images folder (lower case);
    // empty when none serves it.
    std::string HostilePicture(const std::string& lowerPath) const;
    // The faces of "out-of-range-card": the face text with "~2" in place of its first two
    // characters (76 and 0 in the B column).
    static std::string OutOfRangeFaces(const std::string& faces);
    // The faces of "short-faces": the first keep characters of the face text (a text too short
    // for the faces it is sent for).
    static std::string ShortFaces(const std::string& faces, size_t keep);
    // The "null.wav" of "slow-wave": a PCM wave file, mono, 8 bits, 1 Hz, of 6,000 data bytes
    // (6,044 bytes in all), which would play for 100 minutes.
    static std::string SlowWave();
    // The three list pages of "letter-list": "count:999%" and a megabyte of the letter "c".
    static std::string LetterList();
    // One tick of the host's clock, for an owner that runs the host on a clock of its own
    // (with TickMs so long that the host's timer never fires).
    void Step() { Tick(); }

private:
    void Note(const std::string& what);
    void Tick();
    // The calls of a game: the faces bought for it first, column by column, so that a bought
    // card completes its first column within five calls; the other balls after them.
    std::string CallsForGame();
    void OnRequestConnection(QTcpSocket* s);
    void OnWaitConnection(QTcpSocket* s);
    void SendBadLines(QTcpSocket* s);
    // The web port: a request is read whole (ReadWebRequest), then answered (AnswerWebRequest):
    // the update file, the login redirect of "login-redirect", a hostile reply, the login page,
    // the sound-set pages, a file of the files folder, else 404; a reply of 200 may be played
    // hostile (PlayHostileReply) instead of sent (SendWebReply).
    void OnWebConnection(QTcpSocket* s);
    struct WebRequest {
        std::string method, path, body;
        std::string lowerPath;   // the path in lower case, for the routes
    };
    // True once the buffer holds the whole request (its head and Content-Length bytes of body,
    // at most 64 KiB), which is then logged; a head that grows past 64 KiB aborts the connection.
    bool ReadWebRequest(QTcpSocket* s, const std::string& buffer, WebRequest& request);
    void AnswerWebRequest(QTcpSocket* s, const WebRequest& request);
    // The replies of the hostile options that stand in for a file: "picture-bomb",
    // "odd-pattern-name", "frame-bomb", "tiny-frames" and the budget-sized animations,
    // "paragraph-flood" and "run-flood", "slow-wave"; false when none serves the request.
    bool HostileWebReply(const WebRequest& request, std::string& reply) const;
    // A file of the files folder (a GET only), else status 404.
    void ServeFolderFile(const WebRequest& request, std::string& reply, int& status) const;
    void SendWebReply(QTcpSocket* s, int status, std::string reply);
    void Broadcast(const std::string& line);
    // "stray-game-over" and "close-game-channel", halfway through a game's sales.
    void PlayGameChannelFault();
    std::string FaceText(int faces);
    std::string Field(char x, const std::string& value) const;
    // The game-start picture of the current pattern: from the files folder's patterns.txt
    // (code, grid, picture, sound), else the pattern's grid picture.
    std::string PatternPictureName() const;
    void ReadPatternTable();
    bool StartChatRooms();
    // The update path (testhost_update.cpp): the login reply's instruction and download items,
    // and the answer to a GET of the update file (false: not the update file).
    std::string InstructionItems() const;
    std::string DownloadItems() const;
    bool ServeUpdate(QTcpSocket* s, const std::string& path);
    // The replies to a buy and to a winners request, and the balance they keep.
    std::string BuyReply(const std::string& line);
    std::string WinnersReply(const std::string& line) const;
    std::string BalanceText();
    // Faces handed out for a serial, so that buying that serial returns them.
    std::string Offer(int serial, int faces);
    // "buy-port-down": the request port stops listening for a while, then listens again.
    void TakeRequestPortDown();
    int portDownGame_ = 0;   // the game whose sales the port went down in
    // The sound-set list pages, their packages and the news file (soundsets.cpp): true when the
    // path is one of them, with the reply and its status.
    bool ServeSoundSets(const std::string& method, const std::string& path, std::string& reply, int& status) const;
    // Hostile web replies (testhost_hostile.cpp): true when the reply was played instead of body.
    enum class WebReplyKind { Text, File, Program };
    // The login page and the pages of /divozerev/ are text, the sound sets' .exe files programs.
    static WebReplyKind WebReplyKindOf(const WebRequest& request);
    bool PlayHostileReply(QTcpSocket* s, WebReplyKind kind, const std::string& body);
    // The news document of "paragraph-flood" or "run-flood"; empty when neither is on.
    std::string NewsFlood() const;
    bool StartHostileListeners();
    std::unique_ptr<QTcpServer> revocationList_;
    // The pattern code that the lines carry: the configured one, its grid id changed by
    // "status-flood" (to one the files host lacks) or "odd-pattern-name" (to two bytes that are
    // not UTF-8).
    std::string PatternCode() const;
    // "login-redirect": the login page's answer, a redirect to the listener below, which logs
    // whatever reaches it (nothing should).
    void SendLoginRedirect(QTcpSocket* s);
    std::unique_ptr<QTcpServer> elsewhere_;
    int redirects_ = 0;
    // "news-redirect-loop" (testhost_newsloop.cpp): a GET of a news document is answered with a
    // redirect to its own address; false for any other request or without the option.
    bool SendNewsRedirectLoop(QTcpSocket* s, const WebRequest& request);
    QTimer flood_;   // "status-flood"
public:
    // The port of the "login-redirect" listener (0 when it does not run).
    quint16 ElsewherePort() const;
    static constexpr const char* kFloodGridId = "77";
    static constexpr const char* kOddGridId = "\xff\xfe";
private:

    TestHostOptions o_;
    QTcpServer web_, request_, wait_, game_;
    QTimer tick_;
    std::vector<QTcpSocket*> gameClients_;
    std::vector<QPointer<QTcpSocket>> players_;   // on the game channel when the game started
    std::vector<std::string> received_;
    std::mt19937 rng_;
    int secondsToStart_ = 0;
    int gameNumber_ = 1;
    bool running_ = false;       // a game is being played
    int gameTicks_ = 0;
    int serial_ = 1000;
    int ticket_ = 0;
    std::string lastCalls_;
    long long balanceCents_ = -1;   // -1: not read from the options yet
    int buysGame_ = 0;              // the game that buysThisGame_ counts for
    int buysThisGame_ = 0;
    std::map<std::string, std::string> offered_;   // serial -> faces
    std::string boughtFaces_;    // the faces bought for boughtGame_
    int boughtGame_ = 0;
    int gamesStarted_ = 0;
    quint16 refusedPort_ = 1;   // a loopback port nobody listens on ("files-down")
    std::map<std::string, std::string> patternPictures_;   // pattern id -> game-start picture
    std::vector<std::unique_ptr<ChatRoom>> chats_;
};
