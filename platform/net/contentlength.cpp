/*
 * Decides whether one raw header line is Content-Length and, if it is, parses its decimal value
 * without letting it wrap past 64 bits.
 */
#include "contentlength.h"

#include <limits>
#include <strings.h>

THeaderLength ReadContentLength(const String& line, int64_t& value)
{
    static const char kName[] = "Content-Length:";
    constexpr size_t kNameSize = sizeof kName - 1;
    if (line.size() < kNameSize || strncasecmp(line.c_str(), kName, kNameSize) != 0)
        return THeaderLength::NotALength;
    size_t i = kNameSize;
    auto blank = [&](size_t at) { return at < line.size() && (line[at] == ' ' || line[at] == '\t'); };
    while (blank(i))
        ++i;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t v = 0;
    size_t digits = 0;
    // Example: "content-length: 42\r\n" skips the blank, reads v = 4 then 42, and the line end is
    // consumed, so value becomes 42.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
        const int d = line[i] - '0';
        // A length past what a 64-bit count holds is no length: it must not wrap.
        if (v > (kMax - d) / 10)
            return THeaderLength::Unreadable;
        v = v * 10 + d;
    }
    while (blank(i))
        ++i;
    if (i < line.size() && line[i] == '\r')
        ++i;
    if (i < line.size() && line[i] == '\n')
        ++i;
    // A value with no digits, or anything left over such as "-5" or "12 kB", makes the line
    // Unreadable.
    if (digits == 0 || i != line.size())
        return THeaderLength::Unreadable;
    value = v;
    return THeaderLength::Length;
}
