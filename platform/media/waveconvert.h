#pragma once
// The converter: a decoded sound turned into the mixer's output format (media/audioout.h).
#include "media/audioout.h"
#include "media/wavedecode.h"

#include <memory>
#include <vector>

struct AudioStreamFree {
    void operator()(SDL_AudioStream* s) const { Sdl().FreeAudioStream(s); }
};
using AudioStreamHolder = std::unique_ptr<SDL_AudioStream, AudioStreamFree>;

// SDL's stream from the sound's format to the output's; empty when SDL cannot convert it.
AudioStreamHolder NewOutputStream(const SDL_AudioSpec& spec);

// Converts the decoded sound to the output's format piece by piece, so the conversion never
// holds more than the sound itself and its result. False (why set) when it cannot be done.
bool ConvertWave(const DecodedWave& w, std::vector<Sint16>& samples, String& why);
