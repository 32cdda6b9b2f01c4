#pragma once
// The game host's line protocol without any widget: field reading, the request line of every
// request kind, and the classification of every received line into its message kind, so the
// main window only acts on the result.
#include "core/sysutils.h"

#include <optional>

struct MainWindowState;

// The game host's three ports, as the client names them when it opens a channel: the request
// channel (one request per connection), the waiting channel (from the login to the move to the
// game) and the game channel. The site settings say which port each channel really reaches.
inline const String kRequestPort = "1000";
inline const String kWaitingPort = "9990";
inline const String kGamePort = "6000";

// Kinds of request (PendingRequest holds the one asked for last).
enum RequestKind : int {
    rqLogin = 0,
    rqFourFaces = 1,
    rqBuy = 2,
    rqOneFace = 7,
    rqTwoFaces = 8,
    rqThreeFaces = 9,
    rqAllSlots = 10,
    rqWinners = 15,
};

// Message kinds handed to HandleHostMessage; 0 means the line is dropped.
enum HostMessageKind : int {
    hmNone = 0,
    hmWaitOrStatus = 1,
    hmGameStart = 2,
    hmGameStartBeep = 3,
    hmGameOver = 4,
    hmBingo = 5,
    hmOneSlot = 9,
    hmLogin = 10,
    hmBuy = 11,
    hmAllSlots = 14,
    hmWinners = 15,
};

// Field X of a line: the text between the first "$X" and the first "%X" (empty when the count
// is below 1, so a missing or misplaced "%X" reads as empty).
String HostField(const String& line, char x);

// A numeric field: its value as a decimal integer; raises EConvertError when it is not one.
int HostIntField(const String& line, char x);

// The seconds to a game's start: a numeric field within a day either way; raises EConvertError
// when it is not a number and ERangeError ("Range check error") outside that range, so the
// countdown, which goes down by one every second, can never run past the integer range.
constexpr int kMaxCountdownSeconds = 24 * 3600;
int CountdownField(const String& line, char x);

// The first Length(literal) characters of line equal literal exactly; a shorter line fails.
bool LinePrefix(const String& line, const String& literal);

// --- Request lines (without CR LF) ---------------------------------------------------------

String MakeCredentials(const String& userName, const String& password, const String& versionTag);
String LoginLine(const String& credentials, const String& languageCode);
String CardRequestLine();
String BuyLine(const String& credentials, const String& cardSerial, const String& alias,
    int cardCount, const String& languageCode);
String AllSlotsLine();
String WinnersLine(const String& gameId);

// What the request channel sends for a request of the given kind. For rqLogin the credentials
// are assembled anew and kept in state.Credentials; the buy line sends the kept value. The two
// card fields come from the card slot the request was issued for, the game id from the winners
// window. A kind that names no request gives nothing to send.
struct RequestContext {
    String CardSerial;
    int CardCount = 0;
    String WinnersGameId;
};
std::optional<String> RequestLine(MainWindowState& state, int kind, const RequestContext& context);

// Number of card faces a one-slot request asks for (1..4), 0 for any other kind.
int FacesOfRequest(int kind);

// --- Received lines -----------------------------------------------------------------------

// A reply on the request channel, routed by the kind of request that was sent on its connection
// (not by what has been asked for since).
struct ReplyRoute {
    int Kind = hmNone;           // hmNone: the reply is dropped
    bool ClearBusyFirst = false; // the winners reply clears RequestBusy before it is handled
};
ReplyRoute RouteRequestReply(int sentRequest, const String& line);

// A line of the waiting channel: hmWaitOrStatus for "PPLACK" lines, else hmNone.
int WaitLineKind(const String& line);
// A line of the game channel: "PPLACK" lines are kind 1, others by the type letter of field 0.
int GameLineKind(const String& line);

// The three forms of a "PPL!LOGIN" reply, by its first 11 characters.
enum LoginForm { lfOther, lfOK, lfWrongPassword, lfRefused };
LoginForm LoginReplyForm(const String& line);
// The outcome of a buy reply, by positions 10 and 11 ("OK", "PW", "NO").
LoginForm BuyReplyForm(const String& line);
// A one-slot or ten-slot reply that carries its cards ("PPL!CARDRG1").
bool CardReplyOk(const String& line);

// The host's own text of a refusal (positions 12 to 75) and the buy's ticket code (12 to 29).
String RefusalText(const String& line);
String TicketCode(const String& line);
// A ticket code begins with the number of the game it was bought for, of this many characters.
constexpr int kGameNumberLength = 6;
// Language text number for a refusal, by positions 12 to 27; 0 when the table has none.
int LoginRefusalTextNumber(const String& line);
int BuyRefusalTextNumber(const String& line);

// The digit after "PPLACKBUY" as a number; raises EConvertError when there is none.
int BuyersDigit(const String& line);
