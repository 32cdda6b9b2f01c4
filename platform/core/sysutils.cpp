/*
 * Implements the class library's string routines on std::string with 1-based positions.
 * Out-of-range arguments are clipped, and the routines do not throw for them. Integer parsing
 * accepts "$" or "0x" hexadecimal and rejects anything outside 32 bits. Case mapping covers only
 * ASCII. The existence, delete and rename helpers resolve names through LocalPath, and they report
 * failure as false, never as an exception.
 */
#include "sysutils.h"

#include "exceptions.h"
#include "files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>

String Copy(const String& s, int index, int count)
{
    // An index below 1 starts at 1 and keeps count, so Copy("abc", 0, 2) gives "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > Length(s))
        return String();
    size_t start = static_cast<size_t>(index - 1);
    // The count is clipped at the end: Copy("hello", 4, 10) gives "lo".
    return s.substr(start, std::min<size_t>(static_cast<size_t>(count), s.size() - start));
}

int Pos(const String& sub, const String& s)
{
    if (sub.empty())
        return 0;
    size_t p = s.find(sub);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

void Delete(String& s, int index, int count)
{
    if (index < 1 || index > Length(s) || count <= 0)
        return;
    // Here erase clips a count that runs past the end, so deleting 10 characters from position 4
    // of "hello" leaves "hel".
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const String& sub, String& s, int index)
{
    if (index < 1)
        index = 1;
    // A position past the end appends: Insert("x", "ab", 9) gives "abx".
    if (index > Length(s) + 1)
        index = Length(s) + 1;
    s.insert(static_cast<size_t>(index - 1), sub);
}

String IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt(const String& s, int& value)
{
    size_t i = 0, n = s.size();
    // Only spaces are skipped, so a leading tab makes the text invalid.
    while (i < n && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix comes after the sign, so "-$1F" gives -31.
    if (i < n && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with nothing after it is not a number.
    if (i >= n)
        return false;
    int64_t acc = 0;
    size_t digits = 0;
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        acc = acc * base + d;
        ++digits;
        // The bound is INT_MAX + 1, so "-2147483648" can be read before it is negated. This bound
        // also keeps the int64 accumulator from overflowing.
        if (acc > static_cast<int64_t>(INT_MAX) + 1)
            return false;
    }
    while (i < n && s[i] == ' ')
        ++i;
    // The first character that is not a digit ends the digits, and only spaces may follow them. "-
    // 5" fails here with no digits read.
    if (i != n || digits == 0)
        return false;
    if (neg)
        acc = -acc;
    // Hexadecimal gets no wraparound: "$80000000" passes the bound above and is rejected here.
    if (acc > INT_MAX || acc < INT_MIN)
        return false;
    value = static_cast<int>(acc);
    return true;
}

int StrToInt(const String& s)
{
    int v = 0;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int StrToIntDef(const String& s, int def)
{
    int v = 0;
    // On failure the result is def, whatever partial value was read.
    return TryStrToInt(s, v) ? v : def;
}

String Trim(const String& s)
{
    size_t a = 0, b = s.size();
    // Every byte up to the space is trimmed, control characters included. Bytes of 0x80 and above
    // are kept.
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ')
        --b;
    return s.substr(a, b - a);
}

namespace {
// The ASCII letters from..from+25 of s moved to to..to+25; every other byte stays as it is.
String ShiftAsciiCase(const String& s, char from, char to)
{
    String r = s;
    for (char& c : r)
        if (c >= from && c <= from + 25)
            c = static_cast<char>(c - from + to);
    return r;
}
}

String UpperCase(const String& s) { return ShiftAsciiCase(s, 'a', 'A'); }

String LowerCase(const String& s) { return ShiftAsciiCase(s, 'A', 'a'); }

bool SameText(const String& a, const String& b) { return LowerCase(a) == LowerCase(b); }

String TimeToStr(int64_t ms)
{
    // Reduces to the seconds of one day and wraps negative values: -1000 ms gives "23:59:59", and
    // 3723000 ms gives "01:02:03".
    int64_t secs = (ms / 1000) % 86400;
    if (secs < 0)
        secs += 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600),
        static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

namespace fs = std::filesystem;

bool FileExists(const String& name)
{
    std::error_code ec;
    // An empty name is false without touching the file system, and any error also reads as false.
    return !name.empty() && fs::is_regular_file(fs::path(LocalPath(name)), ec);
}

bool DirectoryExists(const String& name)
{
    std::error_code ec;
    return !name.empty() && fs::is_directory(fs::path(LocalPath(name)), ec);
}

bool DeleteFile(const String& name)
{
    std::error_code ec;
    fs::path p(LocalPath(name));
    // Only a regular file is removed; a folder of that name is left alone.
    return fs::is_regular_file(p, ec) && fs::remove(p, ec);
}

int DeleteFiles(const String& folder, const std::vector<String>& names)
{
    std::unordered_set<String> wanted;
    for (const String& n : names)
        wanted.insert(LowerCase(n));
    std::error_code ec;
    // An empty folder means the current directory.
    fs::path dir(LocalPath(folder.empty() ? String(".") : folder));
    // Paths are collected first and removed only after the listing ends, so removing files never
    // disturbs the iteration. A listing error ends the scan, but what was already collected is
    // still removed.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        // An entry whose type cannot be read is skipped.
        if (wanted.count(LowerCase(it->path().filename().string())) && it->is_regular_file(fileEc))
            doomed.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& p : doomed)
        removed += fs::remove(p, ec) ? 1 : 0;
    return removed;
}

bool RenameFile(const String& oldName, const String& newName)
{
    std::error_code ec;
    // Both names are resolved, so a new name that does not exist yet keeps its own spelling under
    // folders that were matched without regard to case.
    fs::rename(fs::path(LocalPath(oldName)), fs::path(LocalPath(newName)), ec);
    return !ec;
}

String GetCurrentDir()
{
    std::error_code ec;
    // An error gives an empty string.
    return fs::current_path(ec).string();
}

bool SetCurrentDir(const String& dir)
{
    std::error_code ec;
    // The folder is taken as written, without LocalPath.
    fs::current_path(fs::path(dir), ec);
    return !ec;
}

String ExtractFileExt(const String& name)
{
    size_t slash = name.find_last_of("/\\:");
    size_t dot = name.rfind('.');
    // A dot before the last separator is no extension, so "a.b/c" gives an empty string.
    // "x.tar.gz" gives ".gz".
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return String();
    return name.substr(dot);
}

String ExtractFileName(const String& name)
{
    size_t slash = name.find_last_of("/\\:");
    return slash == String::npos ? name : name.substr(slash + 1);
}

String ExtractFilePath(const String& name)
{
    size_t slash = name.find_last_of("/\\:");
    // The result keeps the separator: "a\\b.txt" gives "a\\".
    return slash == String::npos ? String() : name.substr(0, slash + 1);
}
