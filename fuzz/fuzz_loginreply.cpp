// The web login's reply through every reader, with keys taken from the input as well: a value
// is what follows the first occurrence of its key up to its end mark, never holds that mark and
// fits its bound; every host, port and file name the reply hands over is refused exactly when
// it is not safe to use.
#include "core/exceptions.h"
#include "game/hostcheck.h"
#include "game/loginreply.h"
#include "support/check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr size_t kReach = 1024;   // characters after the key in which the end mark must stand

// The properties of one value read with key and end mark.
void CheckValue(const std::string& key, const std::string& mark, const std::string& reply, const String& value)
{
    FUZZ_CHECK(value.find(mark) == std::string::npos);
    FUZZ_CHECK(value.size() + mark.size() <= kReach);
    const size_t p = key.empty() ? std::string::npos : reply.find(key);
    if (p == std::string::npos) {
        FUZZ_CHECK(value.empty());
        return;
    }
    const std::string piece = reply.substr(p + key.size(), kReach);
    const size_t q = piece.find(mark);
    FUZZ_CHECK(value == (q == std::string::npos ? std::string() : piece.substr(0, q)));
}

bool HostCharacters(const std::string& s)
{
    if (s.empty() || s.size() > 255)
        return false;
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_'))
            return false;
    return true;
}

bool PortNumber(const std::string& s)
{
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int v = std::stoi(s);
    return v >= 1 && v <= 65535;
}

bool PlainFileName(const std::string& s)
{
    if (s.empty() || s.size() > 255 || s == "." || s.find("..") != std::string::npos)
        return false;
    for (unsigned char c : s)
        if (c < ' ' || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

void CheckHost(const std::string& host)
{
    FUZZ_CHECK(IsSafeHostValue(host) == HostCharacters(host));
    bool refused = false;
    try {
        CheckHostValue(host);
    } catch (const ESockError&) {
        refused = true;
    }
    FUZZ_CHECK(refused == !HostCharacters(host));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    static const char* const keys[] = {"instruct:", "instmsg:", "chatip1:", "chatport6:", "chatname3:",
        "newsurl:", "download:", "downfile:", "imageurl:", "adminurl:", "files:", "logo:", "adspace2:",
        "winnergif:", "count:", "cset1:", "bset2qty:", "%", ""};
    for (const char* k : keys) {
        const String value = ReplyValue(k, reply);
        CheckValue(k, "%", reply, value);
        CheckHost(value);
    }
    FUZZ_CHECK(InstructionValue(reply) == ReplyValue("instruct:", reply));
    // The first bytes as a key of their own, the rest as the reply.
    const size_t cut = size ? data[0] % (size < 16 ? size : 16) : 0;
    const std::string key = reply.substr(0, cut), rest = reply.substr(cut);
    CheckValue(key, "%", rest, ReplyValue(key, rest));

    const String host = GameHostValue(reply);
    CheckValue("URL&http://", "/%", reply, host);
    CheckHost(host);

    const size_t chat = reply.find("ChatOK:");
    FUZZ_CHECK(ChatOkValue(reply) == (chat != std::string::npos && chat + 7 < size && reply[chat + 7] == '0'));

    // The whole reply and its pieces as the values they could be.
    for (const std::string& s : {reply, rest, key}) {
        CheckHost(s);
        FUZZ_CHECK(IsSafePortValue(s) == PortNumber(s));
        FUZZ_CHECK(IsSafeFileName(s) == PlainFileName(s));
        const size_t colon = s.find(':');
        FUZZ_CHECK(IsSafeUrlHost(s) == (colon == std::string::npos
                                            ? HostCharacters(s)
                                            : HostCharacters(s.substr(0, colon)) && PortNumber(s.substr(colon + 1))));
    }
    return 0;
}
