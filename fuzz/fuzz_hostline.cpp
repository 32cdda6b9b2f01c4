// Every host line through the field reader and the routing of all three channels, as any of
// the request kinds; the readers must never read outside the line.
#include "game/hostprotocol.h"
#include "core/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    static const char fields[] = "0123456789ABCDEFGHIJK";
    for (const char* f = fields; *f; ++f)
        (void)HostField(line, *f);
    for (int kind : {0, 1, 2, 3, 7, 8, 9, 10, 15})
        (void)RouteRequestReply(kind, line);
    (void)WaitLineKind(line);
    (void)GameLineKind(line);
    (void)LoginReplyForm(line);
    (void)BuyReplyForm(line);
    (void)RefusalText(line);
    (void)TicketCode(line);
    (void)LoginRefusalTextNumber(line);
    (void)BuyRefusalTextNumber(line);
    try {
        (void)BuyersDigit(line);
    } catch (const EConvertError&) {
    }
    return 0;
}
