// The sound-set list pages: the count, the names of each kind and the shout quantities, and the
// progress arithmetic with sizes taken from the input.
#include "dialogs/soundsetlist.h"
#include "core/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* prefix : {"cset", "bset", "aset"}) {
        try {
            const std::vector<String> names = SoundSetNames(text, prefix);
            if (names.size() > size_t(kMaxSoundSets))
                __builtin_trap();
        } catch (const EConvertError&) {
        }
    }
    for (int n : {1, 2, 999})
        (void)SoundSetQuantity(text, n);
    if (size >= 16) {
        int64_t received = 0, total = 0;
        std::memcpy(&received, data, 8);
        std::memcpy(&total, data + 8, 8);
        const int p = SoundSetProgress(received, total);
        if (p < 0 || p > 100)
            __builtin_trap();
    }
    return 0;
}
