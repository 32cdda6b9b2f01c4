#include "fontfamily.h"

#include <strings.h>

namespace {
struct Twin {
    const char* face;
    const char* family;
};
// The Liberation fonts are made to the widths of these faces; "MS Sans Serif", the forms' default,
// has no twin of its own and is drawn like its successor's look-alike, Arial. Naming the installed
// family directly also spares the font database a fallback search for a face it does not hold.
constexpr Twin kTwins[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};
}

String ScreenFontFamily(const String& name)
{
    for (const Twin& t : kTwins)
        if (strcasecmp(name.c_str(), t.face) == 0)
            return t.family;
    return name;
}
