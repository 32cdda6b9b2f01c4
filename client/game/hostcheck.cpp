/*
 * Checks values from the web login against fixed character sets and lengths: hosts of 1 to 255
 * allowed characters, ports of 1 to 5 digits worth 1 to 65535, and plain file names.
 * CheckHostValue turns a failed host check into ESockError.
 */
#include "hostcheck.h"

#include "core/exceptions.h"

namespace {
bool HostChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_';
}
}

bool IsSafeHostValue(const String& host)
{
    if (host.empty() || host.size() > 255)
        return false;
    for (unsigned char c : host)
        if (!HostChar(c))
            return false;
    return true;
}

bool IsSafePortValue(const String& port)
{
    // Five digits keep the value at most 99999, so the sum below stays within an int; leading
    // zeros pass, and "00080" gives 80.
    if (port.empty() || port.size() > 5)
        return false;
    int value = 0;
    for (unsigned char c : port) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsSafeUrlHost(const String& hostAndPort)
{
    // The split is at the first colon, so "h:1:2" fails because its port part "1:2" is not all
    // digits.
    const size_t colon = hostAndPort.find(':');
    if (colon == String::npos)
        return IsSafeHostValue(hostAndPort);
    return IsSafeHostValue(hostAndPort.substr(0, colon)) && IsSafePortValue(hostAndPort.substr(colon + 1));
}

bool IsSafeFileName(const String& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    // Any "..", even inside "a..b", is refused.
    if (name.find("..") != String::npos)
        return false;
    for (unsigned char c : name)
        if (c < ' ' || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

void CheckHostValue(const String& host)
{
    // Control characters get their own message, so they are never copied into the text that names
    // the host.
    for (unsigned char c : host)
        if (c < ' ' || c == 0x7F)
            throw ESockError("Socket error: the host name holds control characters");
    if (!IsSafeHostValue(host))
        throw ESockError("Socket error: invalid host name '" + host + "'");
}
