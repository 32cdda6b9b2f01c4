/*
 * Loads SDL 2 on the first call and fills the shared table of function pointers that Sdl()
 * returns. The outcome of that one attempt is kept, whether success or the first failure, and
 * every later caller gets the same answer without a retry.
 */
#include "sdlaudio.h"

#include <dlfcn.h>

namespace {
SdlAudioApi api;
}

const SdlAudioApi& Sdl() { return api; }

const SdlAudioApi* SdlAudio(String& why)
{
    static bool tried = false;
    static String failure;
    if (!tried) {
        tried = true;
        // The name of SDL 2's library on every system that packages it; loaded for good.
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = String("SDL 2 cannot be loaded: ") + (e ? e : "unknown error");
        }
// Each lookup runs only while the library is open and nothing has failed yet, so why names the
// first missing function and the table may stay partly filled.
#define PL_SDL_FIND(name)                                                                          \
    if (lib && failure.empty()) {                                                                  \
        api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, "SDL_" #name));                 \
        if (!api.name)                                                                             \
            failure = "SDL 2 lacks SDL_" #name;                                                    \
    }
        PL_SDL_AUDIO_FUNCTIONS(PL_SDL_FIND)
#undef PL_SDL_FIND
    }
    if (!failure.empty()) {
        why = failure;
        return nullptr;
    }
    return &api;
}
