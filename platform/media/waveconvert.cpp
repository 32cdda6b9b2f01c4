#include "waveconvert.h"

#include <algorithm>
#include <cstdint>

AudioStreamHolder NewOutputStream(const SDL_AudioSpec& spec)
{
    return AudioStreamHolder(Sdl().NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kOutChannels, kOutRate));
}

bool ConvertWave(const DecodedWave& w, std::vector<Sint16>& samples, String& why)
{
    AudioStreamHolder stream = NewOutputStream(w.spec);
    if (!stream) {
        why = Sdl().GetError();
        return false;
    }
    const size_t frameBytes = SDL_AUDIO_BITSIZE(w.spec.format) / 8 * w.spec.channels;
    const uint64_t frames = w.rawLength / frameBytes;
    // The result's size is known from the length and the rates; a little room for the resampler.
    const uint64_t outFrames = frames * kOutRate / uint64_t(w.spec.freq) + 1024;
    samples.clear();
    samples.reserve(static_cast<size_t>(outFrames * kOutChannels));
    const size_t step = frameBytes * 4096;
    auto drain = [&] {
        for (;;) {
            const int available = Sdl().AudioStreamAvailable(stream.get());
            if (available <= 0)
                return true;
            const size_t at = samples.size();
            if ((at + size_t(available) / sizeof(Sint16)) / kOutChannels > outFrames + 4096)
                return false;
            samples.resize(at + size_t(available) / sizeof(Sint16));
            const int got = Sdl().AudioStreamGet(stream.get(), samples.data() + at, available);
            if (got < 0)
                return false;
            samples.resize(at + size_t(got) / sizeof(Sint16));
            if (got == 0)
                return true;
        }
    };
    for (size_t at = 0; at < w.rawLength; at += step) {
        const size_t n = std::min<size_t>(step, w.rawLength - at);
        if (Sdl().AudioStreamPut(stream.get(), w.raw + at, int(n)) != 0 || !drain()) {
            why = "cannot be converted";
            return false;
        }
    }
    // The resampler holds back the last few milliseconds of what it was given: a tenth of a
    // second of silence pushes them out, and the result is cut to the sound's own length.
    const std::vector<Uint8> silence(frameBytes * size_t(w.spec.freq / 10 + 1), w.spec.format == AUDIO_U8 ? 0x80 : 0);
    if (Sdl().AudioStreamPut(stream.get(), silence.data(), int(silence.size())) != 0 ||
        Sdl().AudioStreamFlush(stream.get()) != 0 || !drain()) {
        why = "cannot be converted";
        return false;
    }
    const size_t length = size_t((frames * kOutRate + uint64_t(w.spec.freq) / 2) / uint64_t(w.spec.freq));
    samples.resize(std::min(samples.size() - samples.size() % kOutChannels, length * kOutChannels));
    samples.shrink_to_fit();
    return true;
}
