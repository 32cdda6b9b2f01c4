/*
 * Wraps a hidden wave-audio media player. Play passes FileName on, opens and starts it with
 * notification on, and OnDone fires when a notify finds the player stopped.
 */
#include "waveplayer.h"

TepWavePlayer::TepWavePlayer()
{
    player_.DeviceType = dtWaveAudio;
    player_.Visible = false;
    player_.OnNotify = [this](TObject*) {
        if (player_.Mode() == mpStopped)
            Fire(OnDone, this);
    };
}

void TepWavePlayer::Play()
{
    if (!Enabled)
        return;
    player_.FileName = FileName;
    player_.Open();
    player_.Notify = true;
    player_.Play();
}

void TepWavePlayer::PlayFile(const String& name)
{
    FileName = name;
    Play();
}

void TepWavePlayer::Stop()
{
    if (player_.Mode() != mpNotReady)
        player_.Stop();
}
