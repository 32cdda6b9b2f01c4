#pragma once
// The Windows Western code page (Windows-1252), in which the program's 8-bit text is written:
// its own texts, its files and what its peers send. Text is converted at the widget boundary
// only; file names and protocol bytes are never converted.
//
// The five bytes that have no character in the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same number, which cannot be typed, so bytes shown and
// read back are the bytes that came in.
#include <QString>
#include <string>
#include <string_view>

// The character a byte stands for.
char16_t AnsiChar(unsigned char byte);
// 8-bit text as the widgets show it.
QString AnsiToQ(std::string_view text);
// What the widgets hold, as 8-bit text; a character the code page lacks becomes '?'.
std::string QToAnsi(const QString& text);
