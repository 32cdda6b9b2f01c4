#pragma once
// A small "key=value" settings file, one item per line; "#" or ";" starts a comment line.
#include "core/sysutils.h"

#include <map>

class TIniFile {
public:
    // Reads the file if it exists; a missing file leaves every value at its default.
    explicit TIniFile(const String& fileName);
    String ReadString(const String& key, const String& def) const;
    int ReadInteger(const String& key, int def) const;
    bool Loaded() const { return loaded_; }

private:
    std::map<String, String> values_;
    bool loaded_ = false;
};
