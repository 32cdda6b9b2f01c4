#pragma once
// The jackpot table of a login success: the jackpot text of each call number, without any widget.
#include "core/checked.h"
#include "core/sysutils.h"

using JackpotTextTable = CheckedArray<String, 0, 76>;

// The text after the first occurrence of key, within 256 characters, up to the first "]";
// empty when the key or the "]" is missing.
String JackpotValue(const String& key, const String& table);

// Entries 1..75 from the table's "SA:", "F:", "FA:" and "V<n>:" entries. An "F:" that is not a
// decimal integer raises EConvertError before anything is written.
void ParseJackpotTable(const String& table, JackpotTextTable& texts);

// The text of a call index; an index past the table has none.
String JackpotText(const JackpotTextTable& texts, int index);
