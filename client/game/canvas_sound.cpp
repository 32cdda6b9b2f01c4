// Sound playback of the main window: every sound is a wave file of the sound folder, played by
// the one media player; sounds asked for while one plays wait in soundque and follow in order.
#include "canvas.h"

#include "gametimings.h"
#include "core/application.h"
#include "core/checked.h"
#include "media/mediaplayer.h"
#include "media/waveplayer.h"
#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"
#include "dialogs/gifdown.h"

namespace {
const String kSoundFolder = "sounds\\";

// The player's modes by name, in mode order; only "Playing" and "Stopped" are acted on.
const CheckedArray<String, 0, 6>& PlayerModeNames()
{
    static const CheckedArray<String, 0, 6> names = [] {
        CheckedArray<String, 0, 6> n;
        const char* text[] = {"Not ready", "Stopped", "Playing", "Recording", "Seeking", "Paused", "Open"};
        for (int i = 0; i <= 6; ++i)
            n[i] = text[i];
        return n;
    }();
    return names;
}

bool SoundIsOn(const String& soundOn) { return soundOn == "TRUE"; }
}

String TForm1::PlayerModeName() const { return PlayerModeNames()[MediaPlayer1->Mode()]; }

// Starts a sound, or queues it behind the one playing. A player failure is shown once and
// turns the sound off, as the player's OFF would, without the beep.
static void StartOrQueue(TForm1& f, const String& path)
{
    try {
        if (f.PlayerModeName() == "Playing") {
            f.soundque->Items.Add(path);
        } else {
            f.MediaPlayer1->FileName = path;
            f.MediaPlayer1->Open();
            f.MediaPlayer1->Notify = true;
            f.MediaPlayer1->Play();
        }
    } catch (const std::exception&) {
        App().MessageBox("ErrorCode: 0\r\n" + f.MediaPlayer1->ErrorMessage(), App().Title, mbOK);
        f.SoundOn = "FALSE";
        f.RevealPeriod = kRevealPeriodSoundOff;
        f.SaveDefaults();
    }
}

void TForm1::PlayFile(const String& name)
{
    // While a sound-set dialog is open the name becomes one no file has: nothing plays.
    String file = SoundsMuted ? String("null") : name;
    if (!SoundIsOn(SoundOn))
        return;
    String path = kSoundFolder + file;
    if (!FileExists(path))
        return;
    StartOrQueue(*this, path);
}

void TForm1::PlayWave(const String& name)
{
    if (!SoundIsOn(SoundOn))
        return;
    // While a sound-set dialog is open the folder's silent "null.wav" plays instead.
    String file = SoundsMuted ? String("null") : name;
    String path = kSoundFolder + file + ".wav";
    if (!FileExists(path))
        return;
    StartOrQueue(*this, path);
}

void TForm1::MediaPlayer1Notify(TObject*)
{
    if (PlayerModeName() == "Stopped") {
        // An entry that cannot be opened is reported in the default error box and dropped, so
        // one bad file never holds up the sounds queued behind it.
        while (soundque->Items.Count() > 0) {
            String next = soundque->Items[0];
            soundque->Items.Delete(0);
            MediaPlayer1->Close();
            MediaPlayer1->FileName = next;
            try {
                MediaPlayer1->Open();
            } catch (const std::exception& e) {
                Application->HandleException(e);
                // The box ran a nested loop: a sound started meanwhile (a call) is left to
                // play, and its end goes on with the queue.
                if (PlayerModeName() == "Playing")
                    return;
                continue;
            }
            MediaPlayer1->Notify = true;
            MediaPlayer1->Play();
            return;
        }
        MediaPlayer1->Notify = false;
    } else {
        // The stop's own notice comes back here and finds the player stopped.
        MediaPlayer1->Notify = true;
        MediaPlayer1->Stop();
    }
}

void TForm1::PlayOrBeep(const String& name)
{
    if (!SoundIsOn(SoundOn))
        return;
    if (FileExists(kSoundFolder + name))
        PlayFile(name);
    else
        Beep();
}

void TForm1::CheckSound(const String& name)
{
    // When it has arrived the fetcher plays it once through PlayFile.
    if (!FileExists(kSoundFolder + name) && gifdownload)
        gifdownload->Download(name, fkSound);
}

void TForm1::PlayNextGameIs()
{
    if (!SoundIsOn(SoundOn))
        return;
    if (FileExists(kSoundFolder + PatternSound)) {
        PlayFile("nextgameis.wav");
        PlayFile(PatternSound);
    } else if (gifdownload) {
        // Its arrival calls this again, which then finds the sound.
        gifdownload->Download(PatternSound, fkPatternSound);
    }
}

void TForm1::PlayBingoSetSound()
{
    if (!SoundIsOn(SoundOn))
        return;
    String name;
    if (BingoSetIndex == 0) {
        name = "Bingo.wav";
    } else {
        // Raised before the shout is chosen; the rotation is saved, so it goes on across runs.
        BingoSetIndex = CheckedAdd(BingoSetIndex, 1);
        if (BingoSetIndex > BingoSetCount)
            BingoSetIndex = 1;
        SaveDefaults();
        name = BingoSetPrefix + IntToStr(BingoSetIndex) + ".wav";
    }
    PlayOrBeep(name);
}

void TForm1::SetCallerSet(const String& prefix)
{
    CallerSetPrefix = prefix;
    SaveDefaults();
}

void TForm1::SetBingoSet(const String& prefix, const String& count)
{
    BingoSetPrefix = prefix;
    if (Length(prefix) >= 2) {
        BingoSetIndex = 1;
        BingoSetCount = StrToInt(count);   // a count that is no number goes to the caller unsaved
    } else {
        BingoSetIndex = 0;
        BingoSetCount = 1;
    }
    SaveDefaults();
}

void TForm1::TurnSoundON1Click(TObject*)
{
    SoundsMuted = false;
    SoundOn = "TRUE";
    RevealPeriod = kRevealPeriodSoundOn;
    SaveDefaults();
    PlayWave("Welcome");
}

void TForm1::OFF1Click(TObject*)
{
    // Nothing is stopped: the sound that plays ends normally and the queued ones follow.
    Beep();
    SoundOn = "FALSE";
    RevealPeriod = kRevealPeriodSoundOff;
    SaveDefaults();
}

void TForm1::GetNewSounds1Click(TObject*)
{
    SoundsMuted = true;
    PlayWave("null.wav");
    if (getcset)
        getcset->Show();
}

void TForm1::GetFunBingos1Click(TObject*)
{
    SoundsMuted = true;
    PlayWave("null.wav");
    if (getbings)
        getbings->Show();
}

void TForm1::Get1Click(TObject*)
{
    SoundsMuted = true;
    PlayWave("null.wav");
    if (getaset)
        getaset->Show();
}

void TForm1::PlayClickSound(TObject*, const String& sound)
{
    // The pack's own player, beside the queue: a click never waits behind a call. It follows
    // the sound switch and the muting of the sound-set dialogs; a missing file is silent.
    if (!SoundIsOn(SoundOn) || SoundsMuted || !FileExists(sound))
        return;
    epWavePlayer1->PlayFile(sound);
}
