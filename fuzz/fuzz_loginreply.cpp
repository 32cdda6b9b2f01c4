// The web login's reply through every reader, with keys taken from the input as well.
#include "game/hostcheck.h"
#include "game/loginreply.h"
#include "core/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    static const char* const keys[] = {"instruct:", "instmsg:", "chatip1:", "chatport6:", "chatname3:",
        "newsurl:", "download:", "downfile:", "imageurl:", "adminurl:", "files:", "logo:", "adspace2:",
        "winnergif:", "count:", "cset1:", "bset2qty:", "%", ""};
    for (const char* k : keys)
        (void)ReplyValue(k, reply);
    // The first bytes as a key of their own, the rest as the reply.
    const size_t cut = size ? data[0] % (size < 16 ? size : 16) : 0;
    (void)ReplyValue(reply.substr(0, cut), reply.substr(cut));
    const std::string host = GameHostValue(reply);
    (void)InstructionValue(reply);
    (void)ChatOkValue(reply);
    (void)IsSafeHostValue(host);
    (void)IsSafeUrlHost(reply);
    (void)IsSafePortValue(reply);
    (void)IsSafeFileName(reply);
    try {
        CheckHostValue(host);
    } catch (const ESockError&) {
    }
    return 0;
}
