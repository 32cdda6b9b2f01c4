/*
 * Owns the single SDL audio device, which Get opens on its first call, and mixes the added voices
 * into it from SDL's callback. Adding, removing and the idle check hold the device lock, and Lock
 * and Unlock give callers that same lock for changing a voice's fields. SDL opens a device paused,
 * so output starts only with Resume and stops in PauseWhenIdle once no voice is active.
 */
#include "audioout.h"

#include <algorithm>
#include <cstdint>

AudioOut* AudioOut::Get(String& why)
{
    // Never destroyed: SDL's audio thread may still run while the program's statics go.
    static AudioOut* out = new AudioOut;
    // After a failed start, device_ stays 0, so the next call tries again.
    if (!out->device_ && !out->Start(why))
        return nullptr;
    return out;
}

void AudioOut::Add(Voice* v)
{
    Sdl().LockAudioDevice(device_);
    voices_.push_back(v);
    Sdl().UnlockAudioDevice(device_);
}

void AudioOut::Remove(Voice* v)
{
    Sdl().LockAudioDevice(device_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
    Sdl().UnlockAudioDevice(device_);
}

void AudioOut::Lock() { Sdl().LockAudioDevice(device_); }

void AudioOut::Unlock() { Sdl().UnlockAudioDevice(device_); }

void AudioOut::Resume() { Sdl().PauseAudioDevice(device_, 0); }

void AudioOut::PauseWhenIdle()
{
    Sdl().LockAudioDevice(device_);
    // The check holds the lock because the audio thread clears active when a voice ends.
    bool any = std::any_of(voices_.begin(), voices_.end(), [](Voice* v) { return v->active; });
    Sdl().UnlockAudioDevice(device_);
    if (!any)
        Sdl().PauseAudioDevice(device_, 1);
}

// A paused device reports paused, not stopped, so pausing does not count as lost.
bool AudioOut::Lost() const { return Sdl().GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

// Buffer frames over rate, from the spec the device was opened with: 512 frames at 22050 Hz gives
// 23 ms. The result is 0 before the device is opened.
int AudioOut::TailMs() const { return spec_.freq > 0 ? int(int64_t(spec_.samples) * 1000 / spec_.freq) : 0; }

bool AudioOut::Start(String& why)
{
    const SdlAudioApi* sdl = SdlAudio(why);
    if (!sdl)
        return false;
    sdl->SetMainReady();
    // SDL's audio is started without its signal handlers: Ctrl+C and termination stay the
    // program's.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Initialises the audio subsystem only once across calls.
    if (!sdl->WasInit(SDL_INIT_AUDIO) && sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = sdl->GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kOutRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutChannels;
    want.samples = kOutBufferFrames;
    want.callback = &AudioOut::Mix;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, the mixer always
    // works in this one format.
    device_ = sdl->OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!device_) {
        why = sdl->GetError();
        return false;
    }
    return true;
}

void SDLCALL AudioOut::Mix(void* userdata, Uint8* stream, int len)
{
    auto* self = static_cast<AudioOut*>(userdata);
    // len is in bytes of interleaved 16-bit samples: 512 frames of 2 channels is 2048 bytes, which
    // is 1024 samples.
    size_t count = static_cast<size_t>(len) / sizeof(Sint16);
    // The sum is kept in int, so adding voices cannot overflow a 16-bit value before the clamp.
    self->sum_.assign(count, 0);
    for (Voice* v : self->voices_) {
        if (!v->active)
            continue;
        // A voice with fewer samples left adds only what remains, and the rest of its share stays
        // silent.
        size_t n = std::min(count, v->samples.size() - v->position);
        const Sint16* src = v->samples.data() + v->position;
        for (size_t i = 0; i < n; ++i)
            self->sum_[i] += src[i];
        v->position += n;
        if (v->position >= v->samples.size()) {
            v->active = false;
            v->ended = true;
        }
    }
    auto* out = reinterpret_cast<Sint16*>(stream);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<Sint16>(std::clamp(self->sum_[i], -32768, 32767));
}
