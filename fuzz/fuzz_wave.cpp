// Wave files of any content, as a fetched pattern sound may arrive: opening one either gives a
// playable sound of sane length or the player's error, never a fault; the fetcher's wave check
// agrees with every file that opens.
#include "media/mediaplayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("plwin32-fuzz-" + std::to_string(getpid()) + ".wav")).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The fetcher's check of an arrived sound never refuses a file that the player opens.
    const bool wave = IsWaveFile(path);
    TMediaPlayer player;
    player.DeviceType = dtWaveAudio;
    player.FileName = path;
    try {
        player.Open();
        if (player.Mode() != mpStopped || player.Length() < 0 || !wave)
            std::abort();
        player.Close();
    } catch (const EMCIDeviceError&) {
        if (player.Mode() != mpNotReady || player.Error() == mpeNone)
            std::abort();
    }
    return 0;
}
