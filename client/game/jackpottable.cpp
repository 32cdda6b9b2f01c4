/*
 * Reads the jackpot table of the login reply: JackpotValue finds one bracketed value by key,
 * ParseJackpotTable fills call numbers 1..75 from the defaults and the per-number overrides, and
 * JackpotText reads an entry back with a range check.
 */
#include "jackpottable.h"

String JackpotValue(const String& key, const String& table)
{
    const size_t p = table.find(key);
    if (key.empty() || p == String::npos)
        return String();
    const String rest = table.substr(p + key.size(), 256);
    const size_t q = rest.find(']');
    if (q == String::npos)
        return String();
    return rest.substr(0, q);
}

void ParseJackpotTable(const String& table, JackpotTextTable& texts)
{
    const String sa = JackpotValue("SA:", table);
    const int first = StrToInt(JackpotValue("F:", table));
    const String fa = JackpotValue("FA:", table);
    JackpotTextTable next = texts;
    for (int n = 1; n <= 75; ++n) {
        // Numbers below F take SA and the rest FA; with F:10, numbers 1..9 get SA and 10..75 get
        // FA.
        next[n] = first > n ? sa : fa;
        const String v = JackpotValue("V" + IntToStr(n) + ":", table);
        if (!v.empty())
            next[n] = v;
    }
    texts = next;
}

String JackpotText(const JackpotTextTable& texts, int index)
{
    if (index < JackpotTextTable::Low || index > JackpotTextTable::High)
        return String();
    return texts[index];
}
