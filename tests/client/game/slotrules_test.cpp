// The rules of the card slots that need no window: the game layout's placement, the ticket
// label, the alias test, the winners' names and the slot serials.
#include "game/slotrules.h"

#include <gtest/gtest.h>

namespace {
// Placed renders each placed slot as "slot@left,top " in plan order, with a space after every
// entry, so an empty plan gives "" and each expected string checks both order and position.
std::string Placed(const GameLayoutPlan& p)
{
    std::string s;
    for (const SlotPlace& q : p.Placed)
        s += std::to_string(q.Slot) + "@" + std::to_string(q.Left) + "," + std::to_string(q.Top) + " ";
    return s;
}
}

TEST(GameLayout, ColumnsAndRowsByTheSizeOfTheCardArea)
{
    struct Case {
        int current, height, width;
        const char* placed;
        int hideFrom;
    };
    // Width 390 places nothing beside the current slot, while 391 fits one more column at left 260
    // and 651 fits a third at 517. A height of 418 adds a second row at top 292. HideFrom is the
    // first slot left hidden, for example 3 when only slot 2 fits, and 0 once every slot up to 6
    // has a place.
    const Case cases[] = {
        {1, 417, 390, "", 2},
        {1, 417, 391, "2@260,25 ", 3},
        {1, 417, 650, "2@260,25 ", 3},
        {1, 417, 651, "2@260,25 3@517,25 ", 4},
        {1, 418, 390, "2@5,292 ", 3},
        {1, 418, 651, "2@260,25 3@517,25 4@5,292 5@260,292 6@517,292 ", 0},
        // Slots 3 to 5 in the first row, 6 alone in the second; the counter runs past the end.
        {3, 418, 651, "4@260,25 5@517,25 6@5,292 ", 0},
        {5, 418, 651, "6@260,25 ", 0},
    };
    for (const Case& c : cases) {
        const GameLayoutPlan p = PlanGameLayout(c.current, 6, c.height, c.width, 24, 24);
        EXPECT_FALSE(p.Beep);
        EXPECT_EQ(Placed(p), c.placed) << c.current << " " << c.height << "x" << c.width;
        EXPECT_EQ(p.HideFrom, c.hideFrom) << c.current << " " << c.height << "x" << c.width;
    }
    // When the current slot is the last of 6, nothing is left to place, so the plan beeps, places
    // nothing and hides nothing.
    const GameLayoutPlan last = PlanGameLayout(6, 6, 1000, 1000, 24, 24);
    EXPECT_TRUE(last.Beep);
    EXPECT_TRUE(last.Placed.empty());
    EXPECT_EQ(last.HideFrom, 0);
}

TEST(SlotRules, TicketLabelAliasTestNamesAndSerials)
{
    // The first and last dot-separated parts are kept and the middle one ("12345") is dropped.
    // Text without dots, including the empty one, comes back unchanged.
    EXPECT_EQ(TicketLabel("123456.12345.67890"), "123456.67890");
    EXPECT_EQ(TicketLabel("------.-----.-----"), "------.-----");
    EXPECT_EQ(TicketLabel("12345"), "12345");
    EXPECT_EQ(TicketLabel(""), "");

    struct Alias {
        const char* alias;
        const char* user;
        bool match;
    };
    // An empty alias matches each user listed here, even an empty one. "Player12" fails against
    // "ABCDEF123" where "Player123" passes.
    const Alias aliases[] = {
        {"Player123", "ABCDEF123", true}, {"Player12", "ABCDEF123", false}, {"", "ABCDEF", true},
        {"x", "ABCDEF", false},           {"23", "ABCDEF23", true},         {"123", "ABCDEF1234", true},
        {"", "", true},
    };
    for (const Alias& a : aliases)
        EXPECT_EQ(AliasMatchesPlayer(a.alias, a.user), a.match) << a.alias << " " << a.user;

    EXPECT_EQ(SplitWinnerNames("Ann,Bob,Cy,Di,Ed"), (std::vector<String>{"Ann", "Bob", "Cy", "Di", "Ed"}));
    EXPECT_EQ(SplitWinnerNames("\x01 Ann \r"), (std::vector<String>{"Ann"}));
    EXPECT_EQ(SplitWinnerNames(","), (std::vector<String>{""}));
    EXPECT_EQ(SplitWinnerNames(",,,"), (std::vector<String>{",,"}));
    // A name of 3000 characters comes back whole, so no length limit cuts it.
    EXPECT_EQ(SplitWinnerNames(String(3000, 'a') + ",b").front(), String(3000, 'a'));

    // The serial is base + count - 1 as text, so 1000 with 10 gives 1009.
    EXPECT_EQ(SlotSerial(1000, 1), "1000");
    EXPECT_EQ(SlotSerial(1000, 10), "1009");
    // 2147483647 + 9 gives 2147483656, past the int range, so the sum is not wrapped.
    EXPECT_EQ(SlotSerial(2147483647, 10), "2147483656");
    EXPECT_EQ(SlotSerial(-2147483647 - 1, 1), "-2147483648");

    EXPECT_EQ(MemberListColumns(200), 2);   // 2.5 rounds to even
    // 279 / 80 is 3.4875, which rounds to 3; every case here fits a width divided by 80.
    EXPECT_EQ(MemberListColumns(279), 3);
    EXPECT_EQ(MemberListColumns(280), 4);   // 3.5 rounds to even
    EXPECT_EQ(MemberListColumns(0), 0);
}
