#include "langutils.h"

#include "core/checked.h"
#include "core/exceptions.h"
#include "core/files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {
CheckedArray<TextSlot, 0, kTextSlots - 1>& Table()
{
    static CheckedArray<TextSlot, 0, kTextSlots - 1> table;
    return table;
}

// The id part must be a plain decimal integer (optional sign), nothing else.
bool ParseId(const String& s, int& id)
{
    if (s.empty() || s[0] == ' ')
        return false;
    return TryStrToInt(s, id) && s.find_first_of("$xX") == String::npos;
}
}

int LoadTextsFrom(const String& contents)
{
    int skipped = 0;
    int k = 0;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        String line = contents.substr(pos, end == String::npos ? String::npos : end - pos);
        pos = end == String::npos ? contents.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2) {
            int p = Pos(" ", line);
            int id = 0;
            if (k >= kTextSlots || p == 0 || !ParseId(Copy(line, 1, p - 1), id)) {
                // A malformed line, or one beyond the table, is passed over: its slot (if any)
                // stays as it was and the lines after it keep their places.
                ++skipped;
            } else {
                Table()[k].Id = id;
                Table()[k].Text = Copy(line, p + 1, kMaxTextLength);
            }
        }
        ++k;
    }
    return skipped;
}

int LoadTexts(const String& language)
{
    const String name = language + ".txt";
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(LocalPath(name)), ec))
        return 0;
    // There but not readable (a folder of that name, no rights, a read error): the table stays
    // as it was, and the caller reports it.
    const String cannot = "The language file " + name + " cannot be read";
    if (!FileExists(name))
        throw EInOutError(cannot);
    int fd = ::open(LocalPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(cannot);
    String contents;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw EInOutError(cannot);
        }
        if (n == 0)
            break;
        contents.append(buffer, size_t(n));
    }
    ::close(fd);
    return LoadTextsFrom(contents);
}

String GetText(int id)
{
    for (const TextSlot& s : Table())
        if (s.Id == id)
            return s.Text;
    return "-";
}

bool HasText(int id)
{
    for (const TextSlot& s : Table())
        if (s.Id == id)
            return true;
    return false;
}

void ClearTexts() { Table().Fill(TextSlot{}); }

const TextSlot& TextSlotAt(int k) { return Table()[k]; }
