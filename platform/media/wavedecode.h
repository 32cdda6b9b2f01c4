#pragma once
// A wave file read as the player plays it: its header checked against the bounds of a sound
// (media/wavefile.h) before anything of the sound is read, then decoded by SDL and checked
// again, ready for conversion to the output's format.
#include "media/sdlaudio.h"

struct DecodedWave {
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    DecodedWave() = default;
    DecodedWave(const DecodedWave&) = delete;
    DecodedWave& operator=(const DecodedWave&) = delete;
    ~DecodedWave();
};

// Reads path (a local path). Returns mpeNone, or the player's error code with why set.
// Every bound holds before the memory it guards is taken: the file's size before it is read,
// its header's rate and length before it is decoded, the decoded sound's before conversion.
int LoadWave(const String& path, DecodedWave& w, String& why);
