/*
 * Reads a wave file in bounded steps. Its size and header are checked before the whole file is
 * read, then SDL decodes the bytes into DecodedWave, and the decoded sound is checked again
 * against the same bounds. DecodedWave owns the buffer SDL handed back and returns it to SDL when
 * destroyed.
 */
#include "wavedecode.h"

#include "media/mediaplayer.h"
#include "media/wavefile.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

DecodedWave::~DecodedWave()
{
    if (raw)
        Sdl().FreeWAV(raw);
}

int LoadWave(const String& path, DecodedWave& w, String& why)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return mpeFileNotFound;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return mpeFileNotFound;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return mpeFileNotFound;
    if (size > uint64_t(kMaxWaveFileBytes)) {
        why = "too large";
        return mpeInvalidFile;
    }
    WaveHeader h;
    if (!ReadWaveHeader(in, size, h) || !h.fmt || !h.data) {
        why = "not a wave file";
        return mpeInvalidFile;
    }
    // Every format the reader knows takes at least 4 bits a sample (ADPCM), and none decodes
    // to less than 16 bits a sample; a header that claims fewer bits is held to that.
    const unsigned inBits = std::max<unsigned>(h.bits, 4);
    // Example: 8000 data bytes of 16-bit stereo give 8000*8/(16*2) = 2000 frames and 8000 decoded
    // bytes, while 4-bit mono gives 16000 frames at 2 bytes each. No channels give 0 frames,
    // refused as 0 channels.
    const uint64_t frames = h.channels ? h.dataBytes * 8 / (uint64_t(inBits) * h.channels) : 0;
    const uint64_t decoded = frames * h.channels * std::max<unsigned>(2, (inBits + 7) / 8);
    why = WaveOutOfBounds(h.rate, h.channels, frames, decoded);
    if (!why.empty())
        return mpeInvalidFile;

    std::vector<uint8_t> file;
    if (!ReadWaveBytes(in, size, file))
        return mpeFileNotFound;
    const SdlAudioApi* sdl = SdlAudio(why);
    if (!sdl)
        return mpeNoDevice;
    SDL_RWops* rw = sdl->RWFromConstMem(file.data(), static_cast<int>(std::min<size_t>(file.size(), INT_MAX)));
    if (!rw || !sdl->LoadWAV_RW(rw, 1, &w.spec, &w.raw, &w.rawLength)) {
        // Cleared so the destructor frees nothing after a failed load.
        w.raw = nullptr;
        why = sdl->GetError();
        return mpeInvalidFile;
    }
    const unsigned frameBytes = SDL_AUDIO_BITSIZE(w.spec.format) / 8 * w.spec.channels;
    const uint64_t realFrames = frameBytes ? w.rawLength / frameBytes : 0;
    why = WaveOutOfBounds(Uint32(std::max(0, w.spec.freq)), w.spec.channels, realFrames, w.rawLength);
    if (!why.empty() || frameBytes == 0) {
        if (why.empty())
            why = "not a wave file";
        return mpeInvalidFile;
    }
    // Cut to whole frames, so the converter's frame count divides it exactly.
    w.rawLength = static_cast<Uint32>(realFrames * frameBytes);
    return mpeNone;
}
