/*
 * Reads and builds the chat rooms' lines. A server line is sorted by an "S" and one kind
 * character, and its name and text are cut from fixed positions. Outgoing lines are plain
 * concatenations, and the ignore list is ten slots where an empty one is free.
 */
#include "chatprotocol.h"

const int kChatBanner[11] = {1500, 0, 1501, 1503, 1504, 1505, 1506, 0, 1507, 1508, 0};

TChatLineKind ChatLineKind(const String& line)
{
    // A line shorter than two characters has no kind character, so a lone "S" is clOther.
    if (line.size() < 2 || line[0] != 'S')
        return clOther;
    switch (line[1]) {
    case '0': return clText;
    case '1': return clIdentify;
    case 'A': return clJoined;
    case 'Q': return clQuery;
    case 'R': return clLeft;
    case 'L': return clListed;
    case 'X': return clClosed;
    default: return clOther;
    }
}

// Name and text both start at the third character and differ only in how many characters they
// take.
String ChatLineName(const String& line) { return Copy(line, 3, kChatNameLength); }
String ChatLineText(const String& line) { return Copy(line, 3, kChatTextLength); }

bool ChatLineIgnored(const String& line, const TIgnoreList& ignore)
{
    const String name = ChatLineName(line);
    // This is a substring match, so ignoring "Bob" also hides "Bobby"; empty slots are skipped.
    for (const String& n : ignore)
        if (!n.empty() && Pos(n, name) > 0)
            return true;
    return false;
}

String ChatNickOf(const String& alias) { return Copy(alias, 1, kChatNickLength); }

String ChatTextLine(const String& nick, const String& text) { return "B" + nick + ": " + text; }
String ChatListLine() { return "L"; }
String ChatLeaveLine(const String& nick) { return "R" + nick; }
String ChatIdentifyLine(const String& nick, const String& userName)
{
    return "G" + nick + "%1" + userName + "%2";
}
String ChatQueryAnswer(const String& nick) { return "Q" + nick; }

bool IgnoreName(TIgnoreList& ignore, const String& name)
{
    for (String& n : ignore)
        if (n.empty()) {
            n = name;
            return true;
        }
    return false;
}

void ForgetName(TIgnoreList& ignore, const String& name)
{
    for (String& n : ignore)
        if (n == name)
            n.clear();
}

String ChatBannerRule() { return String(48, '-'); }
