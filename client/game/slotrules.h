#pragma once
// Rules of the card slots and the request replies that need no widget: the ticket label, the
// game layout's placement of the slots, the alias test of the first login and the splitting of
// the winners' names.
#include "core/sysutils.h"

#include <vector>

// The ticket label of a slot: characters 1 to 6 and 13 to 18 of its ticket code.
String TicketLabel(const String& ticketCode);

// One slot placed by the game layout.
struct SlotPlace {
    int Slot;
    int Left;
    int Top;
};
struct GameLayoutPlan {
    bool Beep = false;              // the current slot is the last one: it stands alone
    std::vector<SlotPlace> Placed;  // the slots after the current one, in order
    int HideFrom = 0;               // slots HideFrom .. cardsInPlay are hidden (0: none)
};
// Where the game layout puts the slots after currentCard, by the height of the play panel and
// the width of the card area; cellWidth and cellHeight are the cells of slot 1.
GameLayoutPlan PlanGameLayout(int currentCard, int cardsInPlay, int playPanelHeight, int multiPanelWidth,
    int cellWidth, int cellHeight);

// Columns of the chat members list for its width: width / 80 rounded half to even.
int MemberListColumns(int width);

// The alias test of the first login: the alias's last three characters (all of a shorter alias)
// equal the player ID's characters 7 to 9 (fewer or none for a shorter ID).
bool AliasMatchesPlayer(const String& alias, const String& userName);

// The winners' names of a winners reply's field 2, in order: blanks and control characters
// round the field dropped, split at the commas as the winners window lists them.
std::vector<String> SplitWinnerNames(const String& field);

// The serial of slot k (1..10) from the first serial of a ten-slot reply, in 64 bits.
String SlotSerial(int first, int k);
