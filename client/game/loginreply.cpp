/*
 * Reads values from the web login's reply: each reader takes the first occurrence of its key and
 * returns what follows it up to an end mark found within 1024 characters.
 */
#include "loginreply.h"

namespace {
String ValueBefore(const String& key, const String& endMark, const String& reply)
{
    const int p = Pos(key, reply);
    if (p == 0)
        return String();
    const String piece = Copy(reply, p + Length(key), 1024);
    const int q = Pos(endMark, piece);
    if (q == 0)
        return String();
    return Copy(piece, 1, q - 1);
}
}

String ReplyValue(const String& key, const String& reply) { return ValueBefore(key, "%", reply); }

String GameHostValue(const String& reply) { return ValueBefore("URL&http://", "/%", reply); }

String InstructionValue(const String& reply) { return ReplyValue("instruct:", reply); }

bool ChatOkValue(const String& reply)
{
    const int p = Pos("ChatOK:", reply);
    // p + 7 is the character just past the seven-character key.
    return p != 0 && Copy(reply, p + 7, 1) == "0";
}
