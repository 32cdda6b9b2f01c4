// The chat protocol's rules on their own: line kinds, names and texts, the ignore test and list,
// the lines the client sends; and the member list's columns.
#include "game/chatprotocol.h"
#include "game/slotrules.h"

#include <gtest/gtest.h>

// Only the first two characters decide the kind, so "S1more" is still an identify line; a
// lowercase "s", a lowercase second letter or any character before the "S" makes the line clOther.
TEST(ChatProtocol, LinesAreKnownByTheirFirstTwoCharactersCaseSensitively)
{
    const struct {
        const char* line;
        TChatLineKind kind;
    } cases[] = {
        {"S0Bob: hi", clText}, {"S0", clText}, {"S1", clIdentify}, {"S1more", clIdentify},
        {"SABob", clJoined}, {"SQ", clQuery}, {"SRBob", clLeft}, {"SLBob", clListed},
        {"SX", clClosed}, {"s0Bob: hi", clOther}, {"Sa", clOther}, {"sx", clOther},
        {"S", clOther}, {"", clOther}, {"SZ", clOther}, {"B0", clOther}, {"XS0", clOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatLineKind(c.line), c.kind) << c.line;
}

TEST(ChatProtocol, NameIsCharactersThreeTo27AndTextThreeTo1026)
{
    EXPECT_EQ(ChatLineName("SABob"), "Bob");
    EXPECT_EQ(ChatLineName("SA"), "");
    const String longName(40, 'n');
    // "SL" plus 40 letters keeps only characters 3 to 27, which is 25 letters.
    EXPECT_EQ(ChatLineName("SL" + longName), String(25, 'n'));
    EXPECT_EQ(ChatLineText("S0Bob: hi"), "Bob: hi");
    const String longText(2000, 't');
    // Of 2000 letters only characters 3 to 1026 are kept, which is 1024.
    EXPECT_EQ(ChatLineText("S0" + longText), String(1024, 't'));
}

TEST(ChatProtocol, IgnoredNameAnywhereInTheNamePartHidesTheLine)
{
    TIgnoreList ignore;
    // Only slot 4 holds a name; every other slot stays empty.
    ignore[4] = "Bob";
    // With 22 dots after "S0", "Bob" fills characters 25 to 27, the last ones searched; one more
    // dot pushes its final "b" to character 28, out of reach.
    const String pad22(22, '.');
    const struct {
        String line;
        bool ignored;
    } cases[] = {
        {"S0Bob: hello", true},
        {"S0Bobby: hello", true},                  // part of a longer name
        {"S0Jim: hi Bob", true},                   // still inside characters 3..27
        {"S0" + pad22 + "Bob", true},              // characters 25..27
        {"S0" + pad22 + ".Bob", false},            // reaches character 28
        {"S0" + String(25, '.') + "Bob: x", false},
        {"S0bob: hello", false},                   // case-sensitive
        {"S0Jim: hello", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatLineIgnored(c.line, ignore), c.ignored) << c.line;
    // Free slots are empty texts, which match nothing.
    EXPECT_FALSE(ChatLineIgnored("S0Jim: hello", TIgnoreList()));
}

TEST(ChatProtocol, IgnoreListTakesTenNamesAndForgetsEveryCopy)
{
    TIgnoreList ignore;
    EXPECT_TRUE(IgnoreName(ignore, "Ann"));
    // "Ann" takes slots 1 and 2 and P3 to P10 take slots 3 to 10, so every slot is full and the
    // eleventh name is refused.
    EXPECT_TRUE(IgnoreName(ignore, "Ann"));   // a name may take two slots
    for (int k = 3; k <= 10; ++k)
        EXPECT_TRUE(IgnoreName(ignore, "P" + IntToStr(k)));
    EXPECT_FALSE(IgnoreName(ignore, "Eleven"));
    for (const String& n : ignore)
        EXPECT_NE(n, "Eleven");
    ForgetName(ignore, "ann");                // case-sensitive: nothing goes
    EXPECT_EQ(ignore[1], "Ann");
    // Both copies of "Ann" go in one call, which leaves slots 1 and 2 empty.
    ForgetName(ignore, "Ann");
    EXPECT_EQ(ignore[1], "");
    EXPECT_EQ(ignore[2], "");
    // The freed slot is the first one taken again.
    EXPECT_TRUE(IgnoreName(ignore, "Zed"));
    EXPECT_EQ(ignore[1], "Zed");
}

TEST(ChatProtocol, ClientLines)
{
    EXPECT_EQ(ChatTextLine("Player", "hello"), "BPlayer: hello");
    EXPECT_EQ(ChatTextLine("", "hello"), "B: hello");
    EXPECT_EQ(ChatTextLine("Player", ""), "BPlayer: ");
    EXPECT_EQ(ChatListLine(), "L");
    EXPECT_EQ(ChatLeaveLine("Player"), "RPlayer");
    // The nick is followed by "%1" and the code by "%2", after a leading "G".
    EXPECT_EQ(ChatIdentifyLine("Player", "ABC123"), "GPlayer%1ABC123%2");
    EXPECT_EQ(ChatQueryAnswer("Player"), "QPlayer");
    // Nicks are cut to their first 15 characters: 19 letters become 15.
    EXPECT_EQ(ChatNickOf("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(ChatNickOf("Short"), "Short");
    EXPECT_EQ(ChatNickOf(""), "");
}

// The count is width / 80 rounded half to even: 40 gives 0.5 and so 0, 120 gives 1.5 and so 2, 200
// gives 2.5 and so 2, and 280 gives 3.5 and so 4.
TEST(ChatPanel, MemberColumnsRoundHalvesToEven)
{
    const struct {
        int width, columns;
    } cases[] = {
        {0, 0}, {39, 0}, {40, 0}, {41, 1}, {80, 1}, {119, 1}, {120, 2}, {200, 2},
        {201, 3}, {279, 3}, {280, 4}, {360, 4}, {361, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberListColumns(c.width), c.columns) << c.width;
}
