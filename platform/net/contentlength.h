#pragma once
// The length that an HTTP reply's header announces for its body.
#include "core/sysutils.h"

#include <cstdint>

enum class THeaderLength {
    NotALength,   // the line is some other header (or the status line)
    Length,       // a "Content-Length" line with a length that fits
    Unreadable,   // a "Content-Length" line whose value is no length, or too large to hold
};

// Reads one header line as it came, with its line end: the name in any case, the value decimal
// digits with blanks or tabs around them. value is set only for Length.
THeaderLength ReadContentLength(const String& line, int64_t& value);
