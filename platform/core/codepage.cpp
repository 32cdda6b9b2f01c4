/*
 * Converts between the program's 8-bit text and QString, one byte to one UTF-16 unit. Bytes 0x80
 * to 0x9F go through the 32-entry table, and every other byte keeps its own value. QToAnsi
 * searches the same table in reverse.
 */
#include "codepage.h"

#include <QStringView>

namespace {
// 0x80 to 0x9F, where the code page differs from Latin-1.
constexpr char16_t k80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Any value outside both identity ranges is looked up in the 32 table entries, and a value that no
// entry holds becomes '?'.
char FromUnicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (k80[i] == c)
            return char(0x80 + i);
    return '?';
}
}

char16_t AnsiChar(unsigned char byte)
{
    // The byte 0x41 gives U+0041, and the byte 0x85 gives k80[5].
    return byte >= 0x80 && byte <= 0x9F ? k80[byte - 0x80] : char16_t(byte);
}

QString AnsiToQ(std::string_view text)
{
    QString r(qsizetype(text.size()), Qt::Uninitialized);
    QChar* out = r.data();
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = QChar(AnsiChar(static_cast<unsigned char>(text[i])));
    return r;
}

std::string QToAnsi(const QString& text)
{
    std::string r;
    r.reserve(size_t(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A character beyond the first plane is one character, whatever its two halves.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // Steps past the low half, so the whole pair gives a single '?'. A lone surrogate
            // falls through to FromUnicode and also becomes '?'.
            ++i;
            r += '?';
            continue;
        }
        r += FromUnicode(c.unicode());
    }
    return r;
}
