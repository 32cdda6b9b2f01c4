#pragma once
// Readers of the web login's reply: items key + value + "%" anywhere in the text, the first
// occurrence of a key counting, the value cut at its end mark within 1024 characters.
#include "core/sysutils.h"

// The text after the first key, up to the next "%" within 1024 characters; empty when the key
// is missing or no "%" follows within that reach.
String ReplyValue(const String& key, const String& reply);
// The game host: after "URL&http://", closed by "/%" instead of "%".
String GameHostValue(const String& reply);
String InstructionValue(const String& reply);
// True exactly when "ChatOK:" occurs and the character right after its first occurrence is "0".
bool ChatOkValue(const String& reply);
