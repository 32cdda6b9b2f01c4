/*
 * Loads a key=value file into a map with trimmed, lowercased keys, skipping blank, comment and
 * section lines; lookups lowercase the key too, so reads ignore case.
 */
#include "inifile.h"

#include "core/files.h"

#include <fstream>

TIniFile::TIniFile(const String& fileName)
{
    std::ifstream in(LocalPath(fileName));
    if (!in)
        return;
    loaded_ = true;
    String line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        String t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[')
            continue;
        // Pos is 1-based and gives 0 when there is no '=', so such lines are dropped; "=x" gives
        // an empty key.
        int eq = Pos("=", t);
        if (eq == 0)
            continue;
        // A repeated key keeps its last value.
        values_[LowerCase(Trim(Copy(t, 1, eq - 1)))] = Trim(Copy(t, eq + 1, Length(t)));
    }
}

String TIniFile::ReadString(const String& key, const String& def) const
{
    auto it = values_.find(LowerCase(key));
    return it == values_.end() ? def : it->second;
}

int TIniFile::ReadInteger(const String& key, int def) const
{
    return StrToIntDef(ReadString(key, String()), def);
}
