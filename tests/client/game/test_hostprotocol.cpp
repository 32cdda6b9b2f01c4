// The game host's line rules: field reading, request lines on the wire, and the routing of every
// received line.
#include "core/exceptions.h"
#include "game/hostprotocol.h"
#include "game/mainstate.h"
#include "lineserver.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"

#include <gtest/gtest.h>

// HostField reads the text between the first "$" and the first "%" carrying the field letter. A
// missing "$" marker counts as found at position 0, so the value starts at the second character:
// for "PP%B" the count is 3 - 0 - 2 = 1, giving "P". A missing "%", or one placed before the "$",
// gives an empty value.
TEST(HostField, ReadsBetweenTheFirstMarkers)
{
    struct Case {
        const char* line;
        char field;
        const char* value;
    };
    const Case cases[] = {
        {"PPL!LOGINOK$BPlayer123%B$0 12.50%0", 'B', "Player123"},
        {"PPL!LOGINOK$BPlayer123%B$0 12.50%0", '0', " 12.50"},
        {"PPLx$K1%K$A2%A", 'A', "2"},
        {"PPLx$A%A", 'A', ""},                       // empty value
        {"PPLx$Avalue", 'A', ""},                    // "%A" missing
        {"PPLx%A$Avalue", 'A', ""},                  // "%A" before "$A"
        {"PPLxvalue%B", 'B', "PLxvalue"},            // "$B" missing: from position 2
        {"%B", 'B', ""},
        {"P%B", 'B', ""},
        {"PP%B", 'B', "P"},                          // count 3 - 0 - 2 = 1
        {"PPP%B", 'B', "PP"},
        {"$5%5", '5', ""},
        {"$5x%5", '5', "x"},
        {"$C$5 99%5 tail%C$512%5", '5', " 99"},      // first markers count, inside field C
        {"$a1%a$A2%A", 'A', "2"},                    // marker letters are case-sensitive
        {"", '0', ""},
        {"$0A", '0', ""},
    };
    // The line and field letter go into the failure message, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(HostField(c.line, c.field), c.value) << c.line << " field " << c.field;
}

// RequestLine returns an optional line for each request kind; kinds with no request line give no
// value instead of an empty string.
TEST(RequestLines, EveryKindBuildsItsLine)
{
    MainWindowState st;
    st.UserName = "ABCDEF123";
    st.Password = "secret";
    st.LanguageCode = "en";
    st.Alias = "Player123";
    // The three context values show up in the lines below: "7001" after AT in the buy line, 3
    // after NC, and "000123" in the winners line.
    RequestContext ctx{"7001", 3, "000123"};

    // The login line has to be built first. Building it stores st.Credentials, and the buy line at
    // 404 reads that stored value.
    EXPECT_EQ(*RequestLine(st, rqLogin, ctx), "PPL!G6ABCDEF123#!PWsecret#!ADPLWIN466#!LAen#");
    EXPECT_EQ(st.Credentials, "ABCDEF123#!PWsecret#!ADPLWIN466");

    // The buy line sends the credentials of the last login line, not the current fields.
    st.Password = "changed";
    EXPECT_EQ(*RequestLine(st, rqBuy, ctx),
        "PPL!B7ABCDEF123#!PWsecret#!ADPLWIN466#!AT7001#!SKPlayer123#!NC3#!LAen#");

    // All four face kinds send the same line. How many faces they ask for is known only through
    // FacesOfRequest.
    for (int kind : {rqOneFace, rqTwoFaces, rqThreeFaces, rqFourFaces})
        EXPECT_EQ(*RequestLine(st, kind, ctx), "PPL!S1");
    EXPECT_EQ(*RequestLine(st, rqAllSlots, ctx), "PPL!S6");
    EXPECT_EQ(*RequestLine(st, rqWinners, ctx), "PPL!GS000123##");
    for (int kind : {3, 4, 5, 6, 11, 12, 13, 14, 16, -1})
        EXPECT_FALSE(RequestLine(st, kind, ctx).has_value()) << kind;
}

// Each face kind maps to its count, and a kind that is not a face request, such as rqBuy, maps to
// 0.
TEST(RequestLines, FacesFollowTheRequestKind)
{
    EXPECT_EQ(FacesOfRequest(rqOneFace), 1);
    EXPECT_EQ(FacesOfRequest(rqTwoFaces), 2);
    EXPECT_EQ(FacesOfRequest(rqThreeFaces), 3);
    EXPECT_EQ(FacesOfRequest(rqFourFaces), 4);
    EXPECT_EQ(FacesOfRequest(rqBuy), 0);
}

// Each kind goes through a real socket to a LineServer, so the check covers the exact bytes,
// including the "\r\n" that SendLine adds.
TEST(RequestLines, ReachTheHostByteForByte)
{
    LineServer host;
    TBasicClientSocket channel;
    channel.Address = "127.0.0.1";
    channel.Port = host.PortText();
    MainWindowState st;
    st.UserName = "ann";
    st.Password = "pw";
    st.Alias = "Ann";
    RequestContext ctx{"55", 4, "000000"};
    const int kinds[] = {rqLogin, rqOneFace, rqBuy, rqAllSlots, rqWinners};
    // OnConnect captures kind by reference, so the value set before each Open decides which line
    // that connection sends.
    int kind = rqLogin;
    // One connection per request, the line sent when the connection stands.
    channel.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        // The buffer sizes are set inside the connect handler, before SendLine, so the write limit
        // already applies to that line.
        s->SetReadBufferSize(2048);
        s->SetWriteBufferSize(1024);
        if (auto line = RequestLine(st, kind, ctx))
            s->SendLine(*line);
    };
    std::vector<std::string> expected;
    // Each pass waits for the i-th connection and its line before closing. That keeps Received(i)
    // paired with kinds[i].
    for (int i = 0; i < 5; ++i) {
        kind = kinds[i];
        channel.Open();
        ASSERT_TRUE(WaitFor([&] { return host.Accepted() == i + 1 && !host.Lines(i).empty(); }));
        channel.Close();
    }
    EXPECT_EQ(host.Received(0), "PPL!G6ann#!PWpw#!ADPLWIN466#!LAen#\r\n");
    EXPECT_EQ(host.Received(1), "PPL!S1\r\n");
    EXPECT_EQ(host.Received(2), "PPL!B7ann#!PWpw#!ADPLWIN466#!AT55#!SKAnn#!NC4#!LAen#\r\n");
    EXPECT_EQ(host.Received(3), "PPL!S6\r\n");
    EXPECT_EQ(host.Received(4), "PPL!GS000000##\r\n");
}

// A 1000-character user name, plus the line's prefix and fields, makes the login line longer than
// the 1024-byte write buffer. SendLine then returns false and writes nothing, and the connection
// stays open.
TEST(RequestLines, LoginLineTooLongForTheWriteBufferIsNotSent)
{
    LineServer host;
    TBasicClientSocket channel;
    channel.Address = "127.0.0.1";
    channel.Port = host.PortText();
    MainWindowState st;
    st.UserName = std::string(1000, 'u');
    st.Password = "pw";
    // sent starts true, so the wait at 473 passes only after the handler has run and SendLine has
    // returned false.
    bool sent = true;
    channel.OnConnect = [&](TBasicClientSocket*, TLineSocket* s) {
        s->SetWriteBufferSize(1024);
        sent = s->SendLine(*RequestLine(st, rqLogin, {}));
    };
    channel.Open();
    ASSERT_TRUE(WaitFor([&] { return host.Accepted() == 1 && !sent; }));
    // Events are pumped so that any stray bytes reach the server before Received(0) is checked.
    PumpEventsFor(50);
    EXPECT_EQ(host.Received(0), "");
    EXPECT_TRUE(channel.Socket()->Connected());
}

// RouteRequestReply chooses a handler from the request that was sent and the reply's prefix. A
// reply that does not fit the sent request, a lower-case prefix, an unknown sent kind such as 5,
// or an empty line routes to hmNone. Only winners replies set ClearBusyFirst.
TEST(Routing, RequestRepliesByTheRequestSent)
{
    struct Case {
        int sent;
        const char* line;
        int kind;
        bool clearBusy;
    };
    const Case cases[] = {
        {rqLogin, "PPL!LOGINOK$5 30%5", hmLogin, false},
        {rqLogin, "PPL!LOGINPW", hmLogin, false},
        {rqLogin, "PPL!LOGINXX", hmLogin, false},
        {rqLogin, "PPL!LOGIN", hmLogin, false},
        {rqLogin, "PPL!LOGI", hmNone, false},
        {rqLogin, "PPL!CARDRG1", hmNone, false},
        {rqLogin, "ppl!loginok", hmNone, false},
        {rqOneFace, "PPL!CARDRG1$A1%A", hmOneSlot, false},
        {rqTwoFaces, "PPL!CARDRXX", hmOneSlot, false},
        {rqThreeFaces, "PPL!CARDR", hmOneSlot, false},
        {rqFourFaces, "PPL!LOGINOK", hmNone, false},
        {rqBuy, "PPL!LOGINOK000123456789012345", hmBuy, false},
        {rqBuy, "PPL!CARDRG1", hmNone, false},
        {rqAllSlots, "PPL!CARDRG1$A1000%A", hmAllSlots, false},
        {rqAllSlots, "PPL!LOGINOK", hmNone, false},
        {rqWinners, "PPL!LOGINOK$1 10%1", hmWinners, true},
        {rqWinners, "PPL!LOGINNO", hmWinners, true},
        {rqWinners, "PPL!CARDRG1", hmNone, false},
        {5, "PPL!LOGINOK", hmNone, false},
        {rqLogin, "", hmNone, false},
    };
    for (const Case& c : cases) {
        const ReplyRoute r = RouteRequestReply(c.sent, c.line);
        EXPECT_EQ(r.Kind, c.kind) << c.sent << " " << c.line;
        EXPECT_EQ(r.ClearBusyFirst, c.clearBusy) << c.sent << " " << c.line;
    }
}

// WaitLineKind accepts any line that begins with "PPLACK". Anything shorter or different gives
// hmNone.
TEST(Routing, WaitingAndGameChannelLines)
{
    EXPECT_EQ(WaitLineKind("PPLACKWAT"), hmWaitOrStatus);
    EXPECT_EQ(WaitLineKind("PPLACKBUY1"), hmWaitOrStatus);
    EXPECT_EQ(WaitLineKind("PPLACK"), hmWaitOrStatus);
    EXPECT_EQ(WaitLineKind("PPLAC"), hmNone);
    EXPECT_EQ(WaitLineKind("PPL$0A%0"), hmNone);
    EXPECT_EQ(WaitLineKind(""), hmNone);

    struct Case {
        const char* line;
        int kind;
    };
    // Lines that begin with "PPLACK" or "PPLGS" route as wait or status. Otherwise the line must
    // begin with upper-case "PPL", and the letter B, C, D or E in field 0 picks the handler. F, a
    // lower-case letter or an empty field gives hmNone.
    const Case cases[] = {
        {"PPLACKWAT", hmWaitOrStatus},
        {"PPLACK$0B%0", hmWaitOrStatus},
        {"PPLGS$0A%0$8000123%8", hmWaitOrStatus},
        {"PPL$0Bstart%0", hmGameStart},
        {"PPLx$0C%0", hmGameStartBeep},
        {"PPL$0D%0", hmGameOver},
        {"PPL$0E%0", hmBingo},
        {"PPL$0F%0", hmNone},
        {"PPL$0a%0", hmNone},
        {"PPL$0%0", hmNone},
        {"PPL", hmNone},
        {"PPL$0A", hmNone},
        {"XPPL$0A%0", hmNone},
        {"ppl$0A%0", hmNone},
        {"PP", hmNone},
        {"PPLA%0", hmNone},   // no "$0": field 0 reads "PLA" from position 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameLineKind(c.line), c.kind) << c.line;
}

// Both readers match on prefixes: "PPL!LOGINOK" means OK, "PPL!LOGINPW" a wrong password and
// "PPL!LOGINNO" a refusal. Anything else, such as "PPL!LOGINO" or "PPL!LOGINok", is lfOther.
TEST(Routing, ReplyFormsAndRefusals)
{
    EXPECT_EQ(LoginReplyForm("PPL!LOGINOK$B%B"), lfOK);
    EXPECT_EQ(LoginReplyForm("PPL!LOGINPW"), lfWrongPassword);
    EXPECT_EQ(LoginReplyForm("PPL!LOGINNOThis Account has"), lfRefused);
    EXPECT_EQ(LoginReplyForm("PPL!LOGINO"), lfOther);
    EXPECT_EQ(BuyReplyForm("PPL!LOGINOK"), lfOK);
    EXPECT_EQ(BuyReplyForm("PPL!LOGINPWxyz"), lfWrongPassword);
    EXPECT_EQ(BuyReplyForm("PPL!LOGINNO"), lfRefused);
    EXPECT_EQ(BuyReplyForm("PPL!LOGINok"), lfOther);
    EXPECT_EQ(BuyReplyForm("PPL!LOGIN"), lfOther);
    EXPECT_TRUE(CardReplyOk("PPL!CARDRG1"));
    EXPECT_FALSE(CardReplyOk("PPL!CARDRG2"));

    // For this reply the ticket code is the 18 characters between the "PPL!LOGINOK" prefix and the
    // first field marker.
    const std::string buyOk = "PPL!LOGINOK000123ABCDEFGHIJKL$0 5.00%0";
    EXPECT_EQ(TicketCode(buyOk), "000123ABCDEFGHIJKL");
    // The refusal text is cut to 64 characters, so 70 letters after "PPL!LOGINNO" come back as 64.
    const std::string refused = "PPL!LOGINNO" + std::string(70, 'r');
    EXPECT_EQ(RefusalText(refused), std::string(64, 'r'));

    // Login and buy refusals map texts to separate sets of numbers. A text known to only one
    // reader gives 0 from the other, and a truncated text gives 0.
    EXPECT_EQ(LoginRefusalTextNumber("PPL!LOGINNOThis Account has been closed"), 1700);
    EXPECT_EQ(BuyRefusalTextNumber("PPL!LOGINNOThis Account has been closed"), 0);
    EXPECT_EQ(LoginRefusalTextNumber("PPL!LOGINNOMaximum Cards per game"), 0);
    EXPECT_EQ(BuyRefusalTextNumber("PPL!LOGINNOMaximum Cards per game"), 1710);
    EXPECT_EQ(LoginRefusalTextNumber("PPL!LOGINNOSorry Account is locked"), 1705);
    EXPECT_EQ(BuyRefusalTextNumber("PPL!LOGINNOGame is being set up"), 1714);
    EXPECT_EQ(LoginRefusalTextNumber("PPL!LOGINNOSorry Account i"), 0);
}

// HostIntField reads the field as HostField does and converts it to an int. An empty field,
// non-digits or a value past the int range raise EConvertError.
TEST(Routing, NumericFieldsRaiseTheConversionError)
{
    EXPECT_EQ(HostIntField("PPL!LOGINOK$530%5", '5'), 30);
    EXPECT_EQ(HostIntField("PPL!CARDRG1$A1000%A", 'A'), 1000);
    EXPECT_THROW(HostIntField("PPL!LOGINOK%5$530", '5'), EConvertError);   // reads as empty
    EXPECT_THROW(HostIntField("PPL!LOGINOK$5thirty%5", '5'), EConvertError);
    EXPECT_THROW(HostIntField("PPL!LOGINOK$599999999999%5", '5'), EConvertError);
}

// Only the single character right after "PPLACKBUY" is read, so "7rest" gives 7. A missing or
// non-digit character raises EConvertError.
TEST(Routing, BuyersDigitRaisesTheConversionError)
{
    EXPECT_EQ(BuyersDigit("PPLACKBUY1"), 1);
    EXPECT_EQ(BuyersDigit("PPLACKBUY7rest"), 7);
    EXPECT_THROW(BuyersDigit("PPLACKBUY"), EConvertError);
    EXPECT_THROW(BuyersDigit("PPLACKBUYx"), EConvertError);
}
