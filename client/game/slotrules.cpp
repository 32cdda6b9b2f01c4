/*
 * Widget-free slot rules: ticket labels, a layout plan placing the slots after the current one
 * where the panels have room, member-list columns, the alias test, the winners' name split and
 * slot serials.
 */
#include "slotrules.h"

#include <cmath>

String TicketLabel(const String& ticketCode) { return Copy(ticketCode, 1, 6) + Copy(ticketCode, 13, 6); }

GameLayoutPlan PlanGameLayout(int currentCard, int cardsInPlay, int playPanelHeight, int multiPanelWidth,
    int cellWidth, int cellHeight)
{
    GameLayoutPlan plan;
    const int w = 5 * cellWidth + 10;
    const int h = 5 * cellHeight + 5;
    // Slot 6 or later places nothing and hides nothing.
    if (currentCard >= 6) {
        plan.Beep = true;
        return plan;
    }
    const bool twoRows = playPanelHeight > 3 * h + 42;
    const bool twoCols = multiPanelWidth > 3 * w;
    const bool threeCols = multiPanelWidth > 5 * w;
    int k = currentCard;
    // The counter moves on whenever a column or row has room, even past the last slot.
    auto place = [&](int left, int top) {
        ++k;
        if (k <= cardsInPlay)
            plan.Placed.push_back({k, left, top});
    };
    if (twoCols)
        place(2 * w, 25);
    if (threeCols)
        place(4 * w - 3, 25);
    if (twoRows) {
        const int top = 2 * h + 42;
        place(5, top);
        if (twoCols)
            place(2 * w, top);
        if (threeCols)
            place(4 * w - 3, top);
    }
    // The first slot not reached, e.g. currentCard 1, cardsInPlay 3, two columns only: k ends at
    // 3, so HideFrom is 0.
    plan.HideFrom = k + 1 <= cardsInPlay ? k + 1 : 0;
    return plan;
}

// Default rounding: 120 gives 1.5, rounding to 2; 200 gives 2.5, also 2.
int MemberListColumns(int width) { return static_cast<int>(std::nearbyint(width / 80.0)); }

bool AliasMatchesPlayer(const String& alias, const String& userName)
{
    const String tail = Length(alias) > 3 ? Copy(alias, Length(alias) - 2, 3) : alias;
    return tail == Copy(userName, 7, 3);
}

std::vector<String> SplitWinnerNames(const String& field)
{
    std::vector<String> names;
    String rest = Trim(field);
    for (;;) {
        if (!rest.empty() && rest[0] == ',')
            rest = Copy(rest, 2, 1024);
        const int p = Pos(",", rest);
        if (p == 0 || p == 1) {
            names.push_back(rest);
            return names;
        }
        names.push_back(Copy(rest, 1, p - 1));
        // Keeps the comma, which the next pass strips: "a,b" yields "a", then "b".
        rest = Copy(rest, p, 1024);
    }
}

// Widened before adding, so a first serial near the int limit cannot overflow.
String SlotSerial(int first, int k) { return IntToStr(static_cast<int64_t>(first) + k - 1); }
