// The RTF reader takes news files from the network: any bytes must give a document.
#include "ui/rtf.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RtfDocument d = ParseRtf(std::string(reinterpret_cast<const char*>(data), size));
    (void)d.PlainText();
    return 0;
}
