#pragma once
// The effect-controls pack's wave player: a component that plays one wave file on request, as
// the round buttons' click sound or a window's short effect. Starting a sound while one plays
// replaces it. It stands on the media player, so it fails the same way: EMCIDeviceError with a
// text the caller can show, never a hang.
#include "media/mediaplayer.h"

class TepWavePlayer : public TObject {
public:
    TepWavePlayer();

    // Relative name as the program writes it ("sounds\click.wav"), found whatever its case.
    String FileName;
    // A disabled player ignores Play.
    bool Enabled = true;
    // Raised on the user-interface thread when a sound has played to its end.
    TNotifyEvent OnDone;

    // Plays FileName from its start and returns at once.
    void Play();
    // Plays another file (FileName becomes name).
    void PlayFile(const String& name);
    void Stop();
    bool Playing() const { return player_.Mode() == mpPlaying; }
    String ErrorMessage() const { return player_.ErrorMessage(); }

private:
    TMediaPlayer player_;
};
