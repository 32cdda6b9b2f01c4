#pragma once
// The mixer: the one audio output of the program. Every media player is a voice of it: SDL's
// audio thread mixes the voices that play into the device's buffer, under the device's lock,
// which is the only thing the user-interface thread and the audio thread share.
#include "media/sdlaudio.h"

#include <cstddef>
#include <vector>

// The output's format, which every sound is converted to before it plays.
constexpr int kOutRate = 22050;
constexpr int kOutChannels = 2;
constexpr int kOutBufferFrames = 512;

struct Voice {
    std::vector<Sint16> samples;   // interleaved, in the output's format
    size_t position = 0;           // next sample to mix
    bool active = false;
    bool ended = false;            // the audio thread mixed the last sample
};

class AudioOut {
public:
    // The output, opened on the first call; nullptr, with why set, when it cannot be opened.
    static AudioOut* Get(String& why);
    void Add(Voice* v);
    void Remove(Voice* v);
    void Lock();
    void Unlock();
    // The output runs only while something plays, so an idle program holds no audio stream open.
    void Resume();
    void PauseWhenIdle();
    bool Lost() const;
    // How long the device's last buffer sounds after it was mixed.
    int TailMs() const;

private:
    bool Start(String& why);
    static void SDLCALL Mix(void* userdata, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::vector<Voice*> voices_;
    std::vector<int> sum_;
};
