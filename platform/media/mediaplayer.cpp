#include "mediaplayer.h"

#include "core/application.h"
#include "core/files.h"

#include "media/audioout.h"
#include "media/waveconvert.h"
#include "media/wavedecode.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <filesystem>

namespace {
std::vector<String> g_history;

bool IsWaveName(const String& name) { return SameText(ExtractFileExt(name), ".wav"); }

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
    if (g_history.size() >= MaxPlayHistory)
        g_history.erase(g_history.begin());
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
