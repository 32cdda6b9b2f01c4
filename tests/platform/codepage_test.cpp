// The Windows Western code page at the widget boundary: every byte stands for its character and
// comes back as the same byte.
#include "core/codepage.h"

#include <gtest/gtest.h>

// Bytes 0x80 to 0x9F, where the code page differs from Latin-1, from the code page's published
// table; the five bytes without a character stand for the control character of their number.
TEST(CodePage, EveryByteStandsForItsCharacterAndComesBack)
{
    const std::pair<unsigned char, char16_t> table[] = {
        {0x80, u'\u20AC'}, {0x81, 0x0081}, {0x82, u'\u201A'}, {0x83, u'\u0192'},
        {0x84, u'\u201E'}, {0x85, u'\u2026'}, {0x86, u'\u2020'}, {0x87, u'\u2021'},
        {0x88, u'\u02C6'}, {0x89, u'\u2030'}, {0x8A, u'\u0160'}, {0x8B, u'\u2039'},
        {0x8C, u'\u0152'}, {0x8D, 0x008D}, {0x8E, u'\u017D'}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x91, u'\u2018'}, {0x92, u'\u2019'}, {0x93, u'\u201C'},
        {0x94, u'\u201D'}, {0x95, u'\u2022'}, {0x96, u'\u2013'}, {0x97, u'\u2014'},
        {0x98, u'\u02DC'}, {0x99, u'\u2122'}, {0x9A, u'\u0161'}, {0x9B, u'\u203A'},
        {0x9C, u'\u0153'}, {0x9D, 0x009D}, {0x9E, u'\u017E'}, {0x9F, u'\u0178'},
    };
    for (const auto& [byte, ch] : table) {
        SCOPED_TRACE(int(byte));
        EXPECT_EQ(int(AnsiChar(byte)), int(ch));
        EXPECT_EQ(QToAnsi(QString(QChar(ch))), std::string(1, char(byte)));
    }
    // Every other byte is its Latin-1 character; the whole range goes there and back.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80 || b > 0x9F) {
            EXPECT_EQ(int(AnsiChar(static_cast<unsigned char>(b))), b) << b;
        }
        all += char(b);
    }
    const QString shown = AnsiToQ(all);
    ASSERT_EQ(shown.size(), 256);
    for (const auto& [byte, ch] : table)
        EXPECT_EQ(int(shown.at(byte).unicode()), int(ch)) << int(byte);
    EXPECT_EQ(QToAnsi(shown), all);
    // A character outside the code page becomes '?'.
    EXPECT_EQ(QToAnsi(QString(QChar(0x2120))), "?");
}
