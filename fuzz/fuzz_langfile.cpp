// Language files of any content: loading never reads outside the table or a line.
#include "game/langutils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClearTexts();
    LoadTextsFrom(String(reinterpret_cast<const char*>(data), size));
    for (int id : {0, 10, 100, 1300, -1})
        (void)GetText(id);
    return 0;
}
