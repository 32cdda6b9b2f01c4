#pragma once
// The class library's media player, for wave audio: one file at a time, opened, played
// asynchronously, stopped and closed. Every player is one voice of the program's single SDL2
// audio output (mixed on SDL's audio thread); a timer of the user-interface thread sees a
// voice end, so the completion notice (OnNotify) is always delivered there, posted through the
// event loop and run through the event dispatch, never on SDL's audio thread.
#include "core/exceptions.h"
#include "core/object.h"
#include "core/sysutils.h"
#include "media/wavefile.h"

#include <cstdint>
#include <memory>
#include <vector>

// Modes in the order the class library numbers them.
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPDeviceTypes {
    dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther, dtOverlay,
    dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio
};
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// Error codes of the player's commands (0 = the command was carried out).
enum TMPError {
    mpeNone = 0,
    mpeNotOpen = 263,        // a command that needs an open file
    mpeUnsupported = 266,    // a device type other than wave audio
    mpeFileNotFound = 275,
    mpeInvalidFile = 296,    // not a wave file, or a damaged one
    mpeNoDevice = 320,       // no audio output could be opened
};

// The bounds of a sound the player takes (kMaxWaveFileBytes and the rest) are wavefile.h's.

// A command of the player that could not be carried out; the text is the player's ErrorMessage.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

class TMediaPlayer : public TObject {
public:
    TMediaPlayer();
    ~TMediaPlayer() override;
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    // Wave audio (or automatic choice by the ".wav" extension); other device types fail on Open.
    TMPDeviceTypes DeviceType = dtAutoSelect;
    // Relative names as the program writes them ("sounds\B1.wav"); found whatever their case.
    String FileName;
    // The player has no picture of its own; kept for forms that set it.
    bool Visible = true;
    // Asks for one completion notice of the next command (Open, Close, Play, Stop); every
    // command consumes the switch. A later command supersedes a notice still owed for an
    // earlier one: only the latest is delivered.
    bool Notify = false;
    TNotifyEvent OnNotify;

    TMPModes Mode() const;
    TMPNotifyValues NotifyValue() const { return notifyValue_; }

    // Opens FileName (closing what was open); raises EMCIDeviceError when the file is missing,
    // is no playable wave file, or no audio output can be opened. Mode becomes mpStopped.
    void Open();
    // Releases the file and the audio output; a closed player is mpNotReady. Never fails.
    void Close();
    // Starts playing from the current position (from the start once the end was reached) and
    // returns at once; raises EMCIDeviceError when nothing is open.
    void Play();
    // Stops playing and keeps the position; raises EMCIDeviceError when nothing is open.
    void Stop();

    // Code and text of the last command's outcome.
    int Error() const { return error_; }
    String ErrorMessage() const;

    // Length of the open file as the player converted it, and the playing position, in
    // milliseconds (the tests read both to check the conversion and the stop).
    int Length() const;
    int Position() const;

    // The files started by Play in this process, oldest first (read by tests): the latest
    // MaxPlayHistory of them, so a long run of the program keeps no more than that.
    static constexpr size_t MaxPlayHistory = 1000;
    static const std::vector<String>& PlayHistory();
    static void ClearPlayHistory();

private:
    struct Impl;
    bool TakeNotify();
    void Succeeded();
    [[noreturn]] void Fail(int code, const String& detail = String());
    void PostNotify(TMPNotifyValues value);
    void Poll();
    void Finished();

    std::unique_ptr<Impl> d_;
    TMPNotifyValues notifyValue_ = nvSuccessful;
    int error_ = mpeNone;
    String errorDetail_;
};

// The text the class library gives for an error code of the player.
String MediaErrorText(int code);

// Whether the file is a wave file that the player can open (the same reading and bounds as
// Open, without an audio output): a page of text saved under a sound's name is not one, nor is
// a sound outside the bounds of wavefile.h.
bool IsWaveFile(const String& fileName);
