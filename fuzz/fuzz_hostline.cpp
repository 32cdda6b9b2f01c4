// Every host line through the field reader and the routing of all three channels, as any of
// the request kinds: each reader answers what the line format says, from inside the line.
#include "core/exceptions.h"
#include "game/hostprotocol.h"
#include "support/check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
bool Starts(const std::string& line, const char* literal) { return line.rfind(literal, 0) == 0; }

// Positions 12 to 27 of a refusal against the table's beginnings.
bool RefusalBeginning(const std::string& line)
{
    static const char* const kBeginnings[] = {"This Account has", "Maximum Cards pe", "Sorry your Accou",
        "Sorry Account ha", "Account is await", "Game is being se", "Sorry Account is"};
    for (const char* b : kBeginnings)
        if (line.size() >= 27 && line.compare(11, 16, b) == 0)
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);

    // A field is the text between its first "$X" and its first "%X"; with no "$X" the text from
    // the second character to the "%X"; empty when the "%X" is missing or comes too early.
    static const char fields[] = "0123456789ABCDEFGHIJK";
    for (const char* f = fields; *f; ++f) {
        const String value = HostField(line, *f);
        const std::string open = std::string("$") + *f, close = std::string("%") + *f;
        const size_t s = line.find(open), e = line.find(close);
        FUZZ_CHECK(value.find(close) == std::string::npos);
        if (e == std::string::npos) {
            FUZZ_CHECK(value.empty());
        } else {
            const size_t from = s == std::string::npos ? 1 : s + 2;
            FUZZ_CHECK(value == (e > from ? line.substr(from, e - from) : std::string()));
        }
    }

    // Replies are routed by the request sent: the login, buy and winners replies by "PPL!LOGIN",
    // the card replies by "PPL!CARDR"; only the winners reply clears the busy flag first.
    const bool login = Starts(line, "PPL!LOGIN"), card = Starts(line, "PPL!CARDR");
    struct { int kind; bool routed; int message; } const routes[] = {
        {rqLogin, login, hmLogin}, {rqBuy, login, hmBuy}, {rqWinners, login, hmWinners},
        {rqOneFace, card, hmOneSlot}, {rqTwoFaces, card, hmOneSlot}, {rqThreeFaces, card, hmOneSlot},
        {rqFourFaces, card, hmOneSlot}, {rqAllSlots, card, hmAllSlots}, {3, false, 0}, {-1, false, 0}};
    for (const auto& r : routes) {
        const ReplyRoute route = RouteRequestReply(r.kind, line);
        FUZZ_CHECK(route.Kind == (r.routed ? r.message : hmNone));
        FUZZ_CHECK(route.ClearBusyFirst == (r.routed && r.kind == rqWinners));
    }

    FUZZ_CHECK(WaitLineKind(line) == (Starts(line, "PPLACK") ? hmWaitOrStatus : hmNone));
    int game = hmNone;
    if (Starts(line, "PPLACK")) {
        game = hmWaitOrStatus;
    } else if (Starts(line, "PPL")) {
        const String type = HostField(line, '0');
        const char t = type.empty() ? 0 : type[0];
        game = t == 'A' ? hmWaitOrStatus : t == 'B' ? hmGameStart : t == 'C' ? hmGameStartBeep
             : t == 'D' ? hmGameOver : t == 'E' ? hmBingo : hmNone;
    }
    FUZZ_CHECK(GameLineKind(line) == game);

    const LoginForm form = LoginReplyForm(line);
    FUZZ_CHECK(form == (Starts(line, "PPL!LOGINOK") ? lfOK : Starts(line, "PPL!LOGINPW") ? lfWrongPassword
                        : Starts(line, "PPL!LOGINNO") ? lfRefused : lfOther));
    const std::string outcome = size > 9 ? line.substr(9, 2) : std::string();
    FUZZ_CHECK(BuyReplyForm(line) == (outcome == "OK" ? lfOK : outcome == "PW" ? lfWrongPassword
                                      : outcome == "NO" ? lfRefused : lfOther));
    FUZZ_CHECK(CardReplyOk(line) == Starts(line, "PPL!CARDRG1"));

    // The host's text and the ticket code come from their positions, within their lengths.
    const std::string rest = size > 11 ? line.substr(11) : std::string();
    FUZZ_CHECK(RefusalText(line) == rest.substr(0, 64));
    FUZZ_CHECK(TicketCode(line) == rest.substr(0, 18));
    const int loginText = LoginRefusalTextNumber(line), buyText = BuyRefusalTextNumber(line);
    FUZZ_CHECK(loginText == 0 || (loginText >= 1700 && loginText <= 1705));
    FUZZ_CHECK(buyText == 0 || (buyText >= 1710 && buyText <= 1715));
    FUZZ_CHECK(!(loginText || buyText) || RefusalBeginning(line));
    FUZZ_CHECK(!RefusalBeginning(line) || loginText || buyText);

    // The buyers' digit is the one digit after "PPLACKBUY"; anything else there is refused.
    const bool digit = size > 9 && line[9] >= '0' && line[9] <= '9';
    bool refused = false;
    int value = -1;
    try {
        value = BuyersDigit(line);
    } catch (const EConvertError&) {
        refused = true;
    }
    FUZZ_CHECK(refused == !digit);
    FUZZ_CHECK(refused || value == line[9] - '0');
    return 0;
}
