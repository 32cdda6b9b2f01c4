#include "mediaplayer.h"

#include "core/application.h"
#include "core/files.h"

#include "media/sdlaudio.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
std::vector<String> g_history;

// SDL's functions, once the first sound was read or the output opened (LoadSdl); every use of
// them below comes after one of those.
const SdlAudioApi* sdl = nullptr;

bool LoadSdl(String& why)
{
    if (!sdl)
        sdl = SdlAudio(why);
    return sdl != nullptr;
}

// The one audio output of the program. Every player is a voice of it: SDL's audio thread mixes
// the voices that play into the device's buffer, under the device's lock, which is the only
// thing the user-interface thread and the audio thread share.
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
    static AudioOut* Get(String& why)
    {
        // Never destroyed: SDL's audio thread may still run while the program's statics go.
        static AudioOut* out = new AudioOut;
        if (!out->device_ && !out->Start(why))
            return nullptr;
        return out;
    }
    void Add(Voice* v)
    {
        sdl->LockAudioDevice(device_);
        voices_.push_back(v);
        sdl->UnlockAudioDevice(device_);
    }
    void Remove(Voice* v)
    {
        sdl->LockAudioDevice(device_);
        voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
        sdl->UnlockAudioDevice(device_);
    }
    void Lock() { sdl->LockAudioDevice(device_); }
    void Unlock() { sdl->UnlockAudioDevice(device_); }
    // The output runs only while something plays, so an idle program holds no audio stream open.
    void Resume() { sdl->PauseAudioDevice(device_, 0); }
    void PauseWhenIdle()
    {
        sdl->LockAudioDevice(device_);
        bool any = std::any_of(voices_.begin(), voices_.end(), [](Voice* v) { return v->active; });
        sdl->UnlockAudioDevice(device_);
        if (!any)
            sdl->PauseAudioDevice(device_, 1);
    }
    bool Lost() const { return sdl->GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }
    // How long the device's last buffer sounds after it was mixed.
    int TailMs() const { return spec_.freq > 0 ? int(int64_t(spec_.samples) * 1000 / spec_.freq) : 0; }

private:
    bool Start(String& why)
    {
        if (!LoadSdl(why))
            return false;
        sdl->SetMainReady();
        // SDL's audio is started without its signal handlers: Ctrl+C and termination stay the
        // program's.
        sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

    static void SDLCALL Mix(void* userdata, Uint8* stream, int len)
    {
        auto* self = static_cast<AudioOut*>(userdata);
        size_t count = static_cast<size_t>(len) / sizeof(Sint16);
        self->sum_.assign(count, 0);
        for (Voice* v : self->voices_) {
            if (!v->active)
                continue;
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

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::vector<Voice*> voices_;
    std::vector<int> sum_;
};

bool IsWaveName(const String& name) { return SameText(ExtractFileExt(name), ".wav"); }

Uint16 Get16(const Uint8* b) { return Uint16(b[0] | b[1] << 8); }

Uint32 Get32(const Uint8* b) { return Uint32(b[0]) | Uint32(b[1]) << 8 | Uint32(b[2]) << 16 | Uint32(b[3]) << 24; }

Uint32 Get32(const std::vector<Uint8>& b, size_t at) { return Get32(b.data() + at); }

void Put32(std::vector<Uint8>& b, size_t at, Uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<Uint8>(v >> (8 * i));
}

// What a wave file's header says about its sound, read chunk by chunk from the file itself,
// so that nothing of the sound is read before its cost is known.
struct WaveHeader {
    bool fmt = false;
    bool data = false;
    Uint16 channels = 0;
    Uint16 bits = 0;
    Uint32 rate = 0;
    uint64_t dataBytes = 0;   // as far as the file really holds them
};

// Walks the chunks as the wave reader does (the first "fmt ", the first "data" after it), each
// length cut to the bytes that really follow. False when the file is no RIFF/WAVE form at all.
bool ReadWaveHeader(std::ifstream& in, uint64_t size, WaveHeader& h)
{
    Uint8 head[12] = {};
    uint64_t at = 0;
    if (size >= 12 && in.read(reinterpret_cast<char*>(head), 12) && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(head, "WAVE", 4) == 0)
        at = 4;   // the reader also takes a wave form whose RIFF header is missing
    else
        return false;
    while (at + 8 <= size) {
        Uint8 chunk[8];
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), 8))
            return false;
        const uint64_t length = std::min<uint64_t>(Get32(chunk + 4), size - (at + 8));
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !h.fmt && length >= 16) {
            Uint8 fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16))
                return false;
            h.fmt = true;
            h.channels = Get16(fmt + 2);
            h.rate = Get32(fmt + 4);
            h.bits = Get16(fmt + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0 && h.fmt) {
            h.data = true;
            h.dataBytes = length;
            return true;
        }
        at += 8 + length + (length & 1);
    }
    return true;
}

// The file's bytes, with the length of every RIFF chunk cut to the bytes that really follow it:
// the wave reader reserves a chunk's declared length before it reads, so a damaged header
// would otherwise make it ask for gigabytes. A file cut short stays playable as far as it goes.
bool ReadWaveBytes(std::ifstream& in, uint64_t fileSize, std::vector<Uint8>& bytes)
{
    in.clear();
    in.seekg(0);
    bytes.resize(static_cast<size_t>(fileSize));
    if (fileSize && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(fileSize)))
        return false;
    const size_t size = bytes.size();
    size_t at = 0;
    if (size >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        if (Get32(bytes, 4) > size - 8)
            Put32(bytes, 4, static_cast<Uint32>(std::min<size_t>(size - 8, UINT32_MAX)));
        at = 12;
    } else if (size >= 4 && std::memcmp(bytes.data(), "WAVE", 4) == 0) {
        at = 4;
    } else {
        return true;
    }
    while (at + 8 <= size) {
        size_t length = Get32(bytes, at + 4);
        size_t room = size - (at + 8);
        if (length > room) {
            length = room;
            Put32(bytes, at + 4, static_cast<Uint32>(std::min<size_t>(room, UINT32_MAX)));
        }
        at += 8 + length + (length & 1);
    }
    return true;
}

String Seconds(int64_t ms) { return IntToStr(ms / 1000) + "." + IntToStr(ms % 1000 / 100) + " s"; }

// The bounds of a sound, applied to what its header says before anything is read and again
// to what the reader made of it before it is converted. Empty when the sound is within them.
String WaveOutOfBounds(Uint32 rate, Uint16 channels, uint64_t frames, uint64_t decodedBytes)
{
    if (channels < 1 || channels > kMaxWaveChannels)
        return IntToStr(channels) + " channels (at most " + IntToStr(kMaxWaveChannels) + ")";
    if (rate < Uint32(kMinWaveRate) || rate > Uint32(kMaxWaveRate))
        return "sample rate " + IntToStr(int64_t(rate)) + " Hz (" + IntToStr(kMinWaveRate) + " to " +
            IntToStr(kMaxWaveRate) + " Hz are played)";
    const uint64_t ms = frames * 1000 / rate;
    if (ms > uint64_t(kMaxWavePlayMs))
        return "plays " + Seconds(int64_t(std::min<uint64_t>(ms, INT64_MAX))) + " (at most " +
            Seconds(kMaxWavePlayMs) + ")";
    if (decodedBytes > uint64_t(kMaxWaveDecodedBytes))
        return "too large";
    return String();
}

// A wave file read and decoded within the bounds, ready for conversion to the output's format.
struct DecodedWave {
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    DecodedWave() = default;
    DecodedWave(const DecodedWave&) = delete;
    DecodedWave& operator=(const DecodedWave&) = delete;
    ~DecodedWave()
    {
        if (raw)
            sdl->FreeWAV(raw);
    }
};

// Reads path as the player plays it. Returns mpeNone, or the player's error code with why set.
// Every bound holds before the memory it guards is taken: the file's size before it is read,
// its header's rate and length before it is decoded, the decoded sound's before conversion.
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
    const uint64_t frames = h.channels ? h.dataBytes * 8 / (uint64_t(inBits) * h.channels) : 0;
    const uint64_t decoded = frames * h.channels * std::max<unsigned>(2, (inBits + 7) / 8);
    why = WaveOutOfBounds(h.rate, h.channels, frames, decoded);
    if (!why.empty())
        return mpeInvalidFile;

    std::vector<Uint8> file;
    if (!ReadWaveBytes(in, size, file))
        return mpeFileNotFound;
    if (!LoadSdl(why))
        return mpeNoDevice;
    SDL_RWops* rw = sdl->RWFromConstMem(file.data(), static_cast<int>(std::min<size_t>(file.size(), INT_MAX)));
    if (!rw || !sdl->LoadWAV_RW(rw, 1, &w.spec, &w.raw, &w.rawLength)) {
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
    w.rawLength = static_cast<Uint32>(realFrames * frameBytes);
    return mpeNone;
}

struct StreamFree {
    void operator()(SDL_AudioStream* s) const { sdl->FreeAudioStream(s); }
};
using StreamHolder = std::unique_ptr<SDL_AudioStream, StreamFree>;

StreamHolder NewOutputStream(const SDL_AudioSpec& spec)
{
    return StreamHolder(sdl->NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kOutChannels, kOutRate));
}

// Converts the decoded sound to the output's format piece by piece, so the conversion never
// holds more than the sound itself and its result. False (why set) when it cannot be done.
bool ConvertWave(const DecodedWave& w, std::vector<Sint16>& samples, String& why)
{
    StreamHolder stream = NewOutputStream(w.spec);
    if (!stream) {
        why = sdl->GetError();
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
            const int available = sdl->AudioStreamAvailable(stream.get());
            if (available <= 0)
                return true;
            const size_t at = samples.size();
            if ((at + size_t(available) / sizeof(Sint16)) / kOutChannels > outFrames + 4096)
                return false;
            samples.resize(at + size_t(available) / sizeof(Sint16));
            const int got = sdl->AudioStreamGet(stream.get(), samples.data() + at, available);
            if (got < 0)
                return false;
            samples.resize(at + size_t(got) / sizeof(Sint16));
            if (got == 0)
                return true;
        }
    };
    for (size_t at = 0; at < w.rawLength; at += step) {
        const size_t n = std::min<size_t>(step, w.rawLength - at);
        if (sdl->AudioStreamPut(stream.get(), w.raw + at, int(n)) != 0 || !drain()) {
            why = "cannot be converted";
            return false;
        }
    }
    // The resampler holds back the last few milliseconds of what it was given: a tenth of a
    // second of silence pushes them out, and the result is cut to the sound's own length.
    const std::vector<Uint8> silence(frameBytes * size_t(w.spec.freq / 10 + 1), w.spec.format == AUDIO_U8 ? 0x80 : 0);
    if (sdl->AudioStreamPut(stream.get(), silence.data(), int(silence.size())) != 0 ||
        sdl->AudioStreamFlush(stream.get()) != 0 || !drain()) {
        why = "cannot be converted";
        return false;
    }
    const size_t length = size_t((frames * kOutRate + uint64_t(w.spec.freq) / 2) / uint64_t(w.spec.freq));
    samples.resize(std::min(samples.size() - samples.size() % kOutChannels, length * kOutChannels));
    samples.shrink_to_fit();
    return true;
}

// How often a playing voice is looked at.
constexpr int kPollMs = 5;
}

struct TMediaPlayer::Impl {
    QObject context;          // owner of posted notices; destroying it drops those still owed
    QTimer poll;
    AudioOut* out = nullptr;
    Voice voice;
    bool open = false;
    bool playing = false;
    bool playNotify = false;  // a notice is owed when the playing sound ends
    uint64_t generation = 0;  // raised by every command; a notice of an older one is dropped
    bool draining = false;    // the last sample is mixed, the device's last buffer still sounds
    QElapsedTimer drainClock;

    size_t Position()
    {
        if (!out)
            return 0;
        out->Lock();
        size_t at = voice.position;
        out->Unlock();
        return at;
    }

    static int SamplesToMs(size_t samples)
    {
        return static_cast<int>(static_cast<int64_t>(samples / kOutChannels) * 1000 / kOutRate);
    }

    void Release()
    {
        poll.stop();
        if (out && open) {
            out->Remove(&voice);
            out->PauseWhenIdle();
        }
        voice.samples.clear();
        voice.samples.shrink_to_fit();
        voice.position = 0;
        voice.active = voice.ended = false;
        open = playing = playNotify = draining = false;
    }
};

TMediaPlayer::TMediaPlayer() : d_(std::make_unique<Impl>())
{
    d_->poll.setInterval(kPollMs);
    QObject::connect(&d_->poll, &QTimer::timeout, &d_->context, [this] { Poll(); });
}

TMediaPlayer::~TMediaPlayer() { d_->Release(); }

TMPModes TMediaPlayer::Mode() const
{
    if (!d_->open)
        return mpNotReady;
    return d_->playing ? mpPlaying : mpStopped;
}

String MediaErrorText(int code)
{
    switch (code) {
    case mpeNone:
        return "The specified command was carried out.";
    case mpeNotOpen:
        return "No sound file is open.";
    case mpeUnsupported:
        return "Only wave audio files can be played.";
    case mpeFileNotFound:
        return "The sound file cannot be found.";
    case mpeInvalidFile:
        return "The sound file cannot be played: it is damaged or not a wave file.";
    case mpeNoDevice:
        return "No sound output is available.";
    default:
        return "Unknown sound error " + IntToStr(code) + ".";
    }
}

String TMediaPlayer::ErrorMessage() const
{
    String text = MediaErrorText(error_);
    if (!errorDetail_.empty())
        text += " (" + errorDetail_ + ")";
    return text;
}

bool TMediaPlayer::TakeNotify()
{
    bool wanted = Notify;
    Notify = false;
    ++d_->generation;
    d_->playNotify = false;
    return wanted;
}

void TMediaPlayer::Succeeded()
{
    error_ = mpeNone;
    errorDetail_.clear();
}

void TMediaPlayer::Fail(int code, const String& detail)
{
    error_ = code;
    errorDetail_ = detail;
    throw EMCIDeviceError(ErrorMessage());
}

void TMediaPlayer::PostNotify(TMPNotifyValues value)
{
    // Completion is a message of the event loop, as the window message it stands for: the
    // handler runs after the command has returned, never inside it.
    uint64_t tag = d_->generation;
    QMetaObject::invokeMethod(&d_->context, [this, tag, value] {
        if (tag != d_->generation)
            return;
        notifyValue_ = value;
        Fire(OnNotify, this);
    }, Qt::QueuedConnection);
}

void TMediaPlayer::Open()
{
    bool notify = TakeNotify();
    d_->Release();
    if (DeviceType != dtWaveAudio && !(DeviceType == dtAutoSelect && IsWaveName(FileName)))
        Fail(mpeUnsupported, FileName);
    String path = LocalPath(FileName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        Fail(mpeFileNotFound, FileName);
    String why;
    AudioOut* out = AudioOut::Get(why);
    if (!out)
        Fail(mpeNoDevice, why);

    DecodedWave wave;
    String detail;
    const int code = LoadWave(path, wave, detail);
    if (code != mpeNone)
        Fail(code, detail.empty() ? FileName : FileName + ": " + detail);
    if (!ConvertWave(wave, d_->voice.samples, detail))
        Fail(mpeInvalidFile, FileName + ": " + detail);
    d_->voice.position = 0;
    d_->voice.active = d_->voice.ended = false;
    d_->out = out;
    out->Add(&d_->voice);
    d_->open = true;
    Succeeded();
    if (notify)
        PostNotify(nvSuccessful);
}

bool IsWaveFile(const String& fileName)
{
    // The same reading and the same bounds as Open: a file this accepts, the player plays.
    DecodedWave wave;
    String why;
    if (LoadWave(LocalPath(fileName), wave, why) != mpeNone)
        return false;
    return NewOutputStream(wave.spec) != nullptr;
}

void TMediaPlayer::Close()
{
    bool notify = TakeNotify();
    d_->Release();
    Succeeded();
    if (notify)
        PostNotify(nvSuccessful);
}

void TMediaPlayer::Play()
{
    bool notify = TakeNotify();
    if (!d_->open)
        Fail(mpeNotOpen);
    // From where the sound stands (playing again goes on); from the start once it has ended.
    d_->out->Lock();
    if (d_->voice.position >= d_->voice.samples.size())
        d_->voice.position = 0;
    d_->voice.active = true;
    d_->voice.ended = false;
    d_->out->Unlock();
    d_->playing = true;
    d_->draining = false;
    d_->playNotify = notify;
    d_->out->Resume();
    g_history.push_back(FileName);
    d_->poll.start();
    Succeeded();
}

void TMediaPlayer::Stop()
{
    bool notify = TakeNotify();
    if (!d_->open)
        Fail(mpeNotOpen);
    if (d_->playing) {
        d_->out->Lock();
        d_->voice.active = false;
        d_->out->Unlock();
        d_->playing = false;
        d_->draining = false;
        d_->poll.stop();
        d_->out->PauseWhenIdle();
    }
    Succeeded();
    if (notify)
        PostNotify(nvSuccessful);
}

void TMediaPlayer::Poll()
{
    if (!d_->playing) {
        d_->poll.stop();
        return;
    }
    d_->out->Lock();
    bool ended = d_->voice.ended;
    d_->out->Unlock();
    bool lost = d_->out->Lost();
    if (!ended && !lost)
        return;
    // The last sample is in the device's buffer; let that buffer sound out before the sound
    // counts as ended, so closing the player at once does not cut its tail.
    if (!lost && !d_->draining) {
        d_->draining = true;
        d_->drainClock.start();
        return;
    }
    if (!lost && d_->drainClock.elapsed() < d_->out->TailMs())
        return;
    Finished();
}

void TMediaPlayer::Finished()
{
    d_->poll.stop();
    d_->playing = false;
    d_->draining = false;
    d_->out->Lock();
    d_->voice.active = false;
    d_->voice.position = d_->voice.samples.size();
    d_->out->Unlock();
    d_->out->PauseWhenIdle();
    if (d_->playNotify) {
        d_->playNotify = false;
        PostNotify(nvSuccessful);
    }
}

int TMediaPlayer::Length() const { return d_->open ? Impl::SamplesToMs(d_->voice.samples.size()) : 0; }

int TMediaPlayer::Position() const { return d_->open ? Impl::SamplesToMs(d_->Position()) : 0; }

const std::vector<String>& TMediaPlayer::PlayHistory() { return g_history; }
void TMediaPlayer::ClearPlayHistory() { g_history.clear(); }
