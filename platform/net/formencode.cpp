/*
 * Percent-encodes bytes for a form field or a URL path segment; both read each byte as unsigned
 * char, so a byte above 127 still indexes the hex table within its 16 entries.
 */
#include "formencode.h"

namespace {
const char hex[] = "0123456789ABCDEF";
}

String FormEncode(const String& value)
{
    String out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            // High nibble, then low: "/" (0x2F) becomes "%2F", and byte 0xE9 becomes "%E9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

String UrlPathEncode(const String& segment)
{
    String out;
    out.reserve(segment.size());
    for (unsigned char c : segment) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else {
            // Unlike in FormEncode, a blank lands here and becomes "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
