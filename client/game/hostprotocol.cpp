/*
 * Builds the lines sent to the game host and sorts its replies. A field is cut out from between
 * its "$x" and "%x" markers. A request line is chosen by kind from the window state, and a reply
 * is matched by prefix to the request that was sent. Refusal texts map to language text numbers.
 */
#include "hostprotocol.h"

#include "mainstate.h"

#include "core/exceptions.h"

String HostField(const String& line, char x)
{
    // Positions are 1-based: for "PPL$0B%0", s is 4 and e is 7, so count is 1 and the field is "B"
    // from position 6. A missing "%x" makes e zero and count negative, which gives an empty field.
    const int s = Pos(String("$") + x, line);
    const int e = Pos(String("%") + x, line);
    const int count = e - s - 2;
    if (count < 1)
        return String();
    return Copy(line, s + 2, count);
}

int HostIntField(const String& line, char x) { return StrToInt(HostField(line, x)); }

int CountdownField(const String& line, char x)
{
    const int seconds = HostIntField(line, x);
    // A countdown beyond kMaxCountdownSeconds in either direction raises ERangeError instead of
    // being returned.
    if (seconds < -kMaxCountdownSeconds || seconds > kMaxCountdownSeconds)
        throw ERangeError();
    return seconds;
}

bool LinePrefix(const String& line, const String& literal)
{
    return line.size() >= literal.size() && line.compare(0, literal.size(), literal) == 0;
}

String MakeCredentials(const String& userName, const String& password, const String& versionTag)
{
    return userName + "#!PW" + password + "#!AD" + versionTag;
}

String LoginLine(const String& credentials, const String& languageCode)
{
    return "PPL!G6" + credentials + "#!LA" + languageCode + "#";
}

String CardRequestLine() { return "PPL!S1"; }

String BuyLine(const String& credentials, const String& cardSerial, const String& alias,
    int cardCount, const String& languageCode)
{
    return "PPL!B7" + credentials + "#!AT" + cardSerial + "#!SK" + alias + "#!NC" +
        IntToStr(cardCount) + "#!LA" + languageCode + "#";
}

String AllSlotsLine() { return "PPL!S6"; }

String WinnersLine(const String& gameId) { return "PPL!GS" + gameId + "##"; }

std::optional<String> RequestLine(MainWindowState& state, int kind, const RequestContext& context)
{
    switch (kind) {
    case rqLogin:
        // The credentials are kept in state here, and every later rqBuy line reuses them, so a buy
        // carries those of the last login line built.
        state.Credentials = MakeCredentials(state.UserName, state.Password, state.VersionTag);
        return LoginLine(state.Credentials, state.LanguageCode);
    case rqOneFace:
    case rqTwoFaces:
    case rqThreeFaces:
    case rqFourFaces:
        // All four face counts send the same request; only FacesOfRequest tells them apart.
        return CardRequestLine();
    case rqBuy:
        return BuyLine(state.Credentials, context.CardSerial, state.Alias, context.CardCount,
            state.LanguageCode);
    case rqAllSlots:
        return AllSlotsLine();
    case rqWinners:
        return WinnersLine(context.WinnersGameId);
    default:
        return std::nullopt;
    }
}

int FacesOfRequest(int kind)
{
    switch (kind) {
    case rqOneFace:
        return 1;
    case rqTwoFaces:
        return 2;
    case rqThreeFaces:
        return 3;
    case rqFourFaces:
        return 4;
    default:
        return 0;
    }
}

ReplyRoute RouteRequestReply(int sentRequest, const String& line)
{
    ReplyRoute r;
    switch (sentRequest) {
    case rqLogin:
        // Login, buy and winners requests all expect a "PPL!LOGIN" reply, so the sent request
        // alone decides which one a line answers. A line with another prefix leaves r as it was
        // constructed.
        if (LinePrefix(line, "PPL!LOGIN"))
            r.Kind = hmLogin;
        break;
    case rqOneFace:
    case rqTwoFaces:
    case rqThreeFaces:
    case rqFourFaces:
        if (LinePrefix(line, "PPL!CARDR"))
            r.Kind = hmOneSlot;
        break;
    case rqBuy:
        if (LinePrefix(line, "PPL!LOGIN"))
            r.Kind = hmBuy;
        break;
    case rqAllSlots:
        if (LinePrefix(line, "PPL!CARDR"))
            r.Kind = hmAllSlots;
        break;
    case rqWinners:
        if (LinePrefix(line, "PPL!LOGIN")) {
            r.Kind = hmWinners;
            // Only the winners reply asks for the busy flag to be cleared before it is handled.
            r.ClearBusyFirst = true;
        }
        break;
    default:
        break;
    }
    return r;
}

int WaitLineKind(const String& line) { return LinePrefix(line, "PPLACK") ? hmWaitOrStatus : hmNone; }

int GameLineKind(const String& line)
{
    if (!LinePrefix(line, "PPL"))
        return hmNone;
    if (LinePrefix(line, "PPLACK"))
        return hmWaitOrStatus;
    const String type = HostField(line, '0');
    if (type.empty())
        return hmNone;
    switch (type[0]) {
    case 'A':
        return hmWaitOrStatus;
    case 'B':
        return hmGameStart;
    case 'C':
        return hmGameStartBeep;
    case 'D':
        return hmGameOver;
    case 'E':
        return hmBingo;
    default:
        return hmNone;
    }
}

LoginForm LoginReplyForm(const String& line)
{
    if (LinePrefix(line, "PPL!LOGINOK"))
        return lfOK;
    if (LinePrefix(line, "PPL!LOGINPW"))
        return lfWrongPassword;
    if (LinePrefix(line, "PPL!LOGINNO"))
        return lfRefused;
    return lfOther;
}

LoginForm BuyReplyForm(const String& line)
{
    // These are characters 10 and 11: for "PPL!LOGINOK" they are "OK", the same outcome
    // LoginReplyForm reads from the whole prefix.
    const String outcome = Copy(line, 10, 2);
    if (outcome == "OK")
        return lfOK;
    if (outcome == "PW")
        return lfWrongPassword;
    if (outcome == "NO")
        return lfRefused;
    return lfOther;
}

bool CardReplyOk(const String& line) { return LinePrefix(line, "PPL!CARDRG1"); }

// The text after an 11-character prefix such as "PPL!LOGINNO" starts at position 12; this keeps up
// to 64 characters of it, and TicketCode keeps up to 18.
String RefusalText(const String& line) { return Copy(line, 12, 64); }

String TicketCode(const String& line) { return Copy(line, 12, 18); }

namespace {
struct Refusal {
    const char* Beginning;
    int LoginText;
    int BuyText;
};
const Refusal kRefusals[] = {
    {"This Account has", 1700, 0},
    {"Maximum Cards pe", 0, 1710},
    {"Sorry your Accou", 1701, 1711},
    {"Sorry Account ha", 1702, 1712},
    {"Account is await", 1703, 1713},
    {"Game is being se", 1704, 1714},
    {"Sorry Account is", 1705, 1715},
};

int RefusalNumber(const String& line, bool login)
{
    // The first 16 characters are compared whole with each entry. A 0 in the chosen column, or no
    // matching entry, gives 0, as "This Account has" does on a buy.
    const String beginning = Copy(line, 12, 16);
    for (const Refusal& r : kRefusals)
        if (beginning == r.Beginning)
            return login ? r.LoginText : r.BuyText;
    return 0;
}
}

int LoginRefusalTextNumber(const String& line) { return RefusalNumber(line, true); }
int BuyRefusalTextNumber(const String& line) { return RefusalNumber(line, false); }

// This is the tenth character as a number, the same one BuyReplyForm reads as the first character
// of its outcome.
int BuyersDigit(const String& line) { return StrToInt(Copy(line, 10, 1)); }
