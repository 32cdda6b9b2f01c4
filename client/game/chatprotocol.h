#pragma once
// The chat rooms' line protocol as the client speaks it: what a server line is and what it
// carries, the lines the client sends, and the small rules of the chat panel. No widget here.
#include "core/checked.h"
#include "core/sysutils.h"

// What a line from the room is, by its first two characters (case-sensitive).
enum TChatLineKind {
    clText,       // "S0": a chat line to show
    clIdentify,   // "S1": the room asks who we are; the member list starts again
    clJoined,     // "SA": a member came in
    clQuery,      // "SQ": the room asks whether we are still there
    clLeft,       // "SR": a member went
    clListed,     // "SL": one member of the list
    clClosed,     // "SX": the room sends us away
    clOther,      // anything else: ignored
};

TChatLineKind ChatLineKind(const String& line);

constexpr int kChatNameLength = 25;     // characters 3..27 of a server line
constexpr int kChatTextLength = 1024;   // characters 3..1026 of an "S0" line
constexpr int kChatNickLength = 15;
constexpr int kIgnoreSlots = 10;
// A room that talks all evening or names members without end costs no more than this: the
// chat log keeps its most recent kChatLogLines lines (dropping the oldest kChatLogTrim at once
// when it has that many more), and the member list holds at most kChatMembers names.
constexpr int kChatLogLines = 5000;
constexpr int kChatLogTrim = 500;
constexpr int kChatMembers = 1000;

using TIgnoreList = CheckedArray<String, 1, kIgnoreSlots>;

// The member name a server line carries: characters 3 to 27.
String ChatLineName(const String& line);
// The text of an "S0" line as shown: characters 3 to 1026.
String ChatLineText(const String& line);
// True when some stored name occurs anywhere in the line's name part.
bool ChatLineIgnored(const String& line, const TIgnoreList& ignore);

// The player's name in a room: the first 15 characters of the alias.
String ChatNickOf(const String& alias);

// Lines to the room.
String ChatTextLine(const String& nick, const String& text);        // "B" nick ": " text
String ChatListLine();                                               // "L"
String ChatLeaveLine(const String& nick);                            // "R" nick
String ChatIdentifyLine(const String& nick, const String& userName); // "G" nick "%1" user "%2"
String ChatQueryAnswer(const String& nick);                          // "Q" nick

// The ignore list: the first free slot takes the name (a name may take two slots); false when
// all ten are taken. Forget empties every slot holding exactly that name.
bool IgnoreName(TIgnoreList& ignore, const String& name);
void ForgetName(TIgnoreList& ignore, const String& name);

// The welcome banner's language texts in order; 0 stands for a rule of 48 "-".
extern const int kChatBanner[11];
String ChatBannerRule();
