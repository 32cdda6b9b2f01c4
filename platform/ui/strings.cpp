/*
 * TStrings keeps its lines in one vector, and every change goes through Changed, which raises
 * OnChange exactly once. Single-line reads and writes check the index first and raise the list
 * index error when it is out of range. Changed sets the appended and dropped-first flags only
 * while OnChange runs, so a handler can ask what kind of change it is seeing. Text joins the lines
 * with CR LF, and SetText splits on CR, LF or CR LF. Files are read and written byte for byte in
 * that text form.
 */
#include "strings.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/files.h"

#include <fstream>
#include <sstream>

namespace {
[[noreturn]] void ListIndexError(int i)
{
    // The message carries the rejected index, for example "List index out of bounds (5)".
    throw Exception("List index out of bounds (" + IntToStr(i) + ")");
}
}

const String& TStrings::operator[](int i) const
{
    if (i < 0 || i >= Count())
        ListIndexError(i);
    return items_[size_t(i)];
}

void TStrings::Set(int i, const String& s)
{
    if (i < 0 || i >= Count())
        ListIndexError(i);
    items_[size_t(i)] = s;
    Changed();
}

int TStrings::Add(const String& s)
{
    items_.push_back(s);
    // Only Add reports an append, so a listening log can draw the one new last line instead of
    // everything.
    Changed(true);
    return Count() - 1;
}

void TStrings::Insert(int i, const String& s)
{
    // Unlike the other index checks, i == Count is allowed here and inserts at the end, but that
    // is reported as a general change, not an append.
    if (i < 0 || i > Count())
        ListIndexError(i);
    items_.insert(items_.begin() + i, s);
    Changed();
}

void TStrings::Delete(int i)
{
    if (i < 0 || i >= Count())
        ListIndexError(i);
    items_.erase(items_.begin() + i);
    Changed();
}

void TStrings::DeleteFirst(int count)
{
    if (count <= 0)
        return;
    // Clamped to the list size: asking for 10 lines from a 3-line list deletes 3 and reports 3.
    const int n = std::min(count, Count());
    items_.erase(items_.begin(), items_.begin() + n);
    Changed(false, n);
}

void TStrings::Clear()
{
    items_.clear();
    Changed();
}

int TStrings::IndexOf(const String& s) const
{
    // Returns the first line that SameText matches, so for duplicates the lowest index wins.
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[size_t(i)], s))
            return i;
    return -1;
}

String TStrings::Text() const
{
    String r;
    for (const auto& s : items_)
        r += s + "\r\n";
    return r;
}

void TStrings::SetText(const String& s)
{
    items_.clear();
    String line;
    // Each CR, LF or CR LF ends one line: "a\r\nb\n\nc" gives "a", "b", "", "c".
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            items_.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A final newline adds no empty line, so the text from Text() reads back to the same lines.
    if (!line.empty())
        items_.push_back(line);
    Changed();
}

void TStrings::LoadFromFile(const String& fileName)
{
    std::ifstream in(LocalPath(fileName), std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    std::stringstream ss;
    ss << in.rdbuf();
    SetText(ss.str());
}

void TStrings::SaveToFile(const String& fileName) const
{
    std::ofstream out(LocalPath(fileName), std::ios::binary | std::ios::trunc);
    if (!out)
        throw EFOpenError("Cannot create file \"" + fileName + "\"");
    out << Text();
    if (!out)
        throw EInOutError("I/O error writing \"" + fileName + "\"");
}

// The flags are reset after OnChange returns, so reading them outside a handler gives false and 0.
void TStrings::Changed(bool appended, int droppedFirst)
{
    appended_ = appended;
    droppedFirst_ = droppedFirst;
    if (OnChange)
        OnChange();
    appended_ = false;
    droppedFirst_ = 0;
}
