#pragma once
// The functions of SDL 2 that the wave player uses, taken from the library the first time a
// sound is read or played. A run that plays no sound never loads SDL and the fifty-odd libraries
// it brings with it (sound servers, codecs, display clients), whose loading was the dearest part
// of the program's start; a run that plays one loads them then.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "core/sysutils.h"

#define PL_SDL_AUDIO_FUNCTIONS(X)                                                                  \
    X(SetMainReady) X(SetHint) X(WasInit) X(InitSubSystem) X(GetError) X(OpenAudioDevice)          \
    X(PauseAudioDevice) X(LockAudioDevice) X(UnlockAudioDevice) X(GetAudioDeviceStatus)            \
    X(RWFromConstMem) X(LoadWAV_RW) X(FreeWAV) X(NewAudioStream) X(FreeAudioStream)                \
    X(AudioStreamPut) X(AudioStreamGet) X(AudioStreamAvailable) X(AudioStreamFlush)

struct SdlAudioApi {
#define PL_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    PL_SDL_AUDIO_FUNCTIONS(PL_SDL_POINTER)
#undef PL_SDL_POINTER
};

// The functions, loaded on the first call; nullptr, with why set, when the library or one of
// its functions cannot be had (then no sound can be read or played).
const SdlAudioApi* SdlAudio(String& why);

// The same functions for code that runs only after SdlAudio has succeeded (a sound was read or
// the output opened); before that every one of them is null.
const SdlAudioApi& Sdl();
