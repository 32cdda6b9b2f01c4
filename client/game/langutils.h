#pragma once
// The numbered texts of the language file: captions, hints, status texts and messages.
// "English.txt" holds one text per line as "<id> <text>"; line k fills slot k of 501.
#include "core/sysutils.h"

#include <vector>

constexpr int kTextSlots = 501;
constexpr int kMaxTextLength = 1024;

struct TextSlot {
    int Id = 0;
    String Text;
};

// Reads language + ".txt" from the current directory into the table; a missing file changes
// nothing. Returns the number of lines passed over as malformed (id not a decimal integer, or a
// text line beyond the last slot). Raises EInOutError, the table unchanged, when the file is
// there but cannot be read.
int LoadTexts(const String& language);
// The text of the first slot holding id, or "-".
String GetText(int id);
// True when some slot holds id.
bool HasText(int id);
// Parses one file's contents into the table (LoadTexts without the file).
int LoadTextsFrom(const String& contents);
// Empties the table (for tests and a fresh start).
void ClearTexts();
// Slot access for tests.
const TextSlot& TextSlotAt(int k);
