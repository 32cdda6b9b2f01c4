// The media player and the wave player on SDL's audio, played for real (the dummy driver in
// tests consumes the sound in real time, so the files are kept very short).
#include "core/application.h"
#include "media/mediaplayer.h"
#include "media/waveplayer.h"
#include "addressspace.h"
#include "tempdir.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Records every notice: the mode it found, its value and the thread it ran on.
struct NoticeLog {
    // One recorded notice: the player's mode and notify value when the handler ran, and whether it
    // ran on the application's main thread.
    struct Notice {
        TMPModes mode;
        TMPNotifyValues value;
        bool onUiThread;
    };
    std::vector<Notice> notices;
    void Attach(TMediaPlayer& p)
    {
        // The handler reads the player back at notice time; a test that replaces OnNotify loses
        // this logging.
        p.OnNotify = [this, &p](TObject*) {
            notices.push_back({p.Mode(), p.NotifyValue(), QThread::currentThread() == qApp->thread()});
        };
    }
    bool WaitFor(size_t n, int ms = 3000)
    {
        // Runs the event loop until at least n notices have arrived or ms have passed; false means
        // the wait timed out.
        return QTest::qWaitFor([&] { return notices.size() >= n; }, ms);
    }
};

// Lets the event loop run for a while (to show that nothing more arrives).
void Idle(int ms) { QTest::qWait(ms); }

// Each test starts with an empty play history and no error messages, and uses a wave-audio player
// whose notices are logged. The history is static, so all players share it.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMediaPlayer::ClearPlayHistory();
        App().ClearMessages();
        player.DeviceType = dtWaveAudio;
        log.Attach(player);
    }
    ScopedTempDir dir;
    // Declared after dir, so the player is destroyed before the folder.
    TMediaPlayer player;
    NoticeLog log;
};

TEST_F(MediaPlayerTest, PlaysToTheEndAndNotifiesOnceOnTheUiThreadAfterPlayReturned)
{
    // Length is in milliseconds: a 60 ms file reports about 60. The notice arrives only once the
    // event loop runs, at least 40 ms later and on the main thread, and no second notice follows.
    // The history records FileName as given, backslash included.
    WriteWav(dir.File("sounds/B1.wav"), 60);
    EXPECT_EQ(player.Mode(), mpNotReady);
    player.FileName = "sounds\\B1.wav";
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_NEAR(player.Length(), 60, 2);
    player.Notify = true;
    player.Play();
    EXPECT_FALSE(player.Notify) << "the switch is consumed by the command";
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_TRUE(log.notices.empty()) << "the notice comes through the event loop, not from inside Play";

    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_GE(t.elapsed(), 40) << "the sound takes its time to play";
    EXPECT_EQ(log.notices[0].mode, mpStopped);
    EXPECT_EQ(log.notices[0].value, nvSuccessful);
    EXPECT_TRUE(log.notices[0].onUiThread);
    EXPECT_EQ(player.Error(), mpeNone);
    Idle(100);
    EXPECT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(TMediaPlayer::PlayHistory(), std::vector<String>{"sounds\\B1.wav"});
}

TEST_F(MediaPlayerTest, WithoutTheNotifySwitchTheEndIsSilentButTheModeChanges)
{
    WriteWav(dir.File("click.wav"), 40);
    player.FileName = "click.wav";
    player.Open();
    player.Play();
    // With Notify off the mode still returns to stopped, and idling afterwards shows that no late
    // notice arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Mode() == mpStopped; }, 3000));
    Idle(50);
    EXPECT_TRUE(log.notices.empty());
}

TEST_F(MediaPlayerTest, FindsFilesWhateverTheCaseOfTheirNames)
{
    // The file is written with a mixed-case folder and extension; an all-lowercase and an
    // all-uppercase spelling each open it.
    WriteWav(dir.File("Sounds/Welcome.WAV"), 30);
    EXPECT_TRUE(IsWaveFile("sounds\\welcome.wav"));
    player.FileName = "sounds\\welcome.wav";
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
    player.Close();
    player.FileName = "SOUNDS\\WELCOME.wav";
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
}

TEST_F(MediaPlayerTest, PlaysEveryCommonPcmFormat)
{
    struct Case {
        WavFormat format;
        const char* name;
    } cases[] = {
        {{11025, 8, 1}, "8-bit mono 11025"},
        {{22050, 16, 1}, "16-bit mono 22050"},
        {{44100, 16, 2}, "16-bit stereo 44100"},
        {{8000, 8, 2}, "8-bit stereo 8000"},
    };
    // Each case rewrites tone.wav with another rate, bit depth and channel count, reopens it and
    // plays it until its notice. The length must stay about 50 ms whatever the format.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.notices.clear();
        WriteWav(dir.File("tone.wav"), 50, c.format);
        player.FileName = "tone.wav";
        player.Open();
        EXPECT_NEAR(player.Length(), 50, 2);
        player.Notify = true;
        player.Play();
        ASSERT_TRUE(log.WaitFor(1));
        EXPECT_EQ(player.Mode(), mpStopped);
    }
}

TEST_F(MediaPlayerTest, FilesThatCannotBePlayedRaiseTheErrorAndLeaveThePlayerClosed)
{
    String good = MakeWav(50);
    struct Case {
        const char* name;
        String content;
        bool write;       // false: no such file
        int error;
    } cases[] = {
        {"missing.wav", "", false, mpeFileNotFound},
        {"empty.wav", "", true, mpeInvalidFile},
        {"text.wav", "this is not a sound\r\n", true, mpeInvalidFile},
        {"header.wav", good.substr(0, 20), true, mpeInvalidFile},
        {"nofmt.wav", String("RIFF\x24\0\0\0WAVEdata\0\0\0\0", 20) + String(32, '\0'), true, mpeInvalidFile},
        {"badformat.wav", [&] { String s = good; s[20] = 0x55; s[21] = 0x55; return s; }(), true, mpeInvalidFile},
        {"zerorate.wav", [&] { String s = good; s[24] = s[25] = s[26] = s[27] = 0; return s; }(), true, mpeInvalidFile},
        {"folder.wav", "", false, mpeFileNotFound},
    };
    // A folder with a sound's name is reported as not found, like a missing file.
    std::filesystem::create_directories(dir.File("folder.wav"));
    // Every case must fail in Open with EMCIDeviceError, whose text equals ErrorMessage and names
    // the file. The player must stay not ready, and a following Play must fail with mpeNotOpen.
    // Notify is set each time, yet failed commands post nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write)
            dir.Write(c.name, c.content);
        EXPECT_FALSE(IsWaveFile(c.name));
        player.FileName = c.name;
        player.Notify = true;
        try {
            player.Open();
            ADD_FAILURE() << "opened";
        } catch (const EMCIDeviceError& e) {
            EXPECT_EQ(player.Error(), c.error);
            EXPECT_EQ(String(e.what()), player.ErrorMessage());
            EXPECT_NE(player.ErrorMessage().find(c.name), String::npos) << player.ErrorMessage();
        }
        EXPECT_EQ(player.Mode(), mpNotReady);
        EXPECT_THROW(player.Play(), EMCIDeviceError);
        EXPECT_EQ(player.Error(), mpeNotOpen);
    }
    Idle(30);
    EXPECT_TRUE(log.notices.empty()) << "a failed command owes no notice";
    EXPECT_TRUE(TMediaPlayer::PlayHistory().empty());
}

TEST_F(MediaPlayerTest, AFileCutShortPlaysAsFarAsItGoesWhateverItsHeaderClaims)
{
    // The data chunk claims 2.6 GB; only 60 ms follow. Nothing of the claim is reserved.
    String wav = MakeWav(60);
    // Both the data chunk's size and the four bytes at offset 4 are overwritten; Length still
    // comes out about 60 ms, taken from the bytes actually present.
    size_t data = wav.find("data");
    for (int i = 0; i < 4; ++i)
        wav[data + 4 + i] = "\x14\x00\x01\x9d"[i];
    wav[4] = wav[5] = wav[6] = wav[7] = '\xff';
    dir.Write("cut.wav", wav);
    EXPECT_TRUE(IsWaveFile("cut.wav"));
    player.FileName = "cut.wav";
    player.Open();
    EXPECT_NEAR(player.Length(), 60, 2);
    player.Notify = true;
    player.Play();
    ASSERT_TRUE(log.WaitFor(1));
}

TEST_F(MediaPlayerTest, OnlyWaveAudioIsPlayed)
{
    // With dtAutoSelect a .mid name is refused as unsupported even though its content is a wave
    // file, so the choice goes by the name. dtSequencer refuses even a .wav.
    WriteWav(dir.File("tune.mid"), 30);
    player.FileName = "tune.mid";
    player.DeviceType = dtAutoSelect;
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    EXPECT_EQ(player.Error(), mpeUnsupported);
    player.DeviceType = dtSequencer;
    WriteWav(dir.File("tune.wav"), 30);
    player.FileName = "tune.wav";
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    player.DeviceType = dtAutoSelect;
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
}

TEST_F(MediaPlayerTest, StopEndsThePlayWithItsOwnNoticeAndThePlaysNoticeNeverComes)
{
    // Stop with Notify set posts its own notice with mode stopped. After 300 more ms, past the
    // sound's 250, no notice from the play has come and the position has not moved. The next Play
    // resumes from there and runs until Position equals Length.
    WriteWav(dir.File("long.wav"), 250);
    player.FileName = "long.wav";
    player.Open();
    player.Notify = true;
    player.Play();
    Idle(60);
    ASSERT_EQ(player.Mode(), mpPlaying);
    player.Notify = true;
    player.Stop();
    EXPECT_EQ(player.Mode(), mpStopped);
    int stoppedAt = player.Position();
    EXPECT_LT(stoppedAt, 250);
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(log.notices[0].mode, mpStopped);
    Idle(300);
    EXPECT_EQ(log.notices.size(), 1u) << "the play's notice was superseded by the stop";
    EXPECT_EQ(player.Position(), stoppedAt);

    // Playing again goes on from where it stopped, to the end.
    player.Notify = true;
    player.Play();
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(player.Position(), player.Length());
}

TEST_F(MediaPlayerTest, StopOfAStoppedPlayerStillNotifies)
{
    // The queue's handler stops a player it finds in another mode and relies on this notice.
    WriteWav(dir.File("a.wav"), 30);
    player.FileName = "a.wav";
    player.Open();
    player.Notify = true;
    // Stop on a player that is already stopped still posts a notice when Notify is set.
    player.Stop();
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(log.notices[0].mode, mpStopped);
}

TEST_F(MediaPlayerTest, ASecondFileStartedFromTheNoticeFollowsTheFirst)
{
    WriteWav(dir.File("sounds/B1.wav"), 50);
    WriteWav(dir.File("sounds/B1a.wav"), 50, {22050, 16, 1});
    std::vector<String> pending{"sounds\\B1a.wav"};
    // This handler replaces the log's and records its own entries. From the first stopped notice
    // it closes the player, opens the pending file and plays it, so the second notice is the
    // second file ending. Both plays appear in the history in order.
    player.OnNotify = [&](TObject*) {
        log.notices.push_back({player.Mode(), player.NotifyValue(), true});
        if (player.Mode() == mpStopped && !pending.empty()) {
            player.Close();
            player.FileName = pending.front();
            pending.erase(pending.begin());
            player.Open();
            player.Notify = true;
            player.Play();
        }
    };
    player.FileName = "sounds\\B1.wav";
    player.Open();
    player.Notify = true;
    player.Play();
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(TMediaPlayer::PlayHistory(), (std::vector<String>{"sounds\\B1.wav", "sounds\\B1a.wav"}));
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_EQ(player.FileName, "sounds\\B1a.wav");
}

TEST_F(MediaPlayerTest, ThePlayHistoryKeepsOnlyTheLatestPlaysHoweverManyThereAre)
{
    WriteWav(dir.File("a.wav"), 20);
    WriteWav(dir.File("b.wav"), 20);
    player.FileName = "a.wav";
    player.Open();
    // Each Play adds one history entry. Call MaxPlayHistory N: N + 50 plays of a.wav and one of
    // b.wav make N + 51 entries, and only the last N are kept, that is N minus 1 of a.wav, then
    // b.wav.
    for (size_t i = 0; i < TMediaPlayer::MaxPlayHistory + 50; ++i)
        player.Play();
    player.FileName = "b.wav";
    player.Open();
    player.Play();
    const std::vector<String>& h = TMediaPlayer::PlayHistory();
    ASSERT_EQ(h.size(), TMediaPlayer::MaxPlayHistory);
    EXPECT_EQ(h.front(), "a.wav");
    EXPECT_EQ(h.back(), "b.wav") << "the latest play is kept, the oldest went";
    EXPECT_EQ(std::count(h.begin(), h.end(), String("a.wav")), std::ptrdiff_t(TMediaPlayer::MaxPlayHistory - 1));
}

TEST_F(MediaPlayerTest, OpeningAnotherFileWhilePlayingReplacesTheSound)
{
    WriteWav(dir.File("one.wav"), 300);
    WriteWav(dir.File("two.wav"), 40);
    player.FileName = "one.wav";
    player.Open();
    player.Notify = true;
    player.Play();
    player.FileName = "two.wav";
    // Open on a playing player replaces its sound: the mode is stopped and Length is that of
    // two.wav. Idling past one.wav's 300 ms shows its pending notice never comes, which leaves
    // only two.wav's.
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_NEAR(player.Length(), 40, 2);
    player.Notify = true;
    player.Play();
    ASSERT_TRUE(log.WaitFor(1));
    Idle(350);
    EXPECT_EQ(log.notices.size(), 1u);
}

TEST_F(MediaPlayerTest, HandlerErrorsGoToTheDefaultErrorBox)
{
    WriteWav(dir.File("a.wav"), 30);
    // An exception from the notice handler reaches the application's error box; the failed Open of
    // a missing file says the file cannot be found.
    player.OnNotify = [&](TObject*) {
        player.FileName = "gone.wav";
        player.Open();   // fails inside the notice
    };
    player.FileName = "a.wav";
    player.Open();
    player.Notify = true;
    player.Play();
    ASSERT_TRUE(QTest::qWaitFor([] { return !App().LastError().empty(); }, 3000));
    EXPECT_NE(App().LastError().find("cannot be found"), String::npos);
}

TEST(MediaPlayerLifetime, ANoticeOwedByADestroyedPlayerIsDropped)
{
    ScopedTempDir dir;
    WriteWav(dir.File("a.wav"), 30);
    int calls = 0;
    {
        TMediaPlayer p;
        p.OnNotify = [&](TObject*) { ++calls; };
        p.FileName = "a.wav";
        p.Open();
        p.Notify = true;
        p.Stop();   // notice posted, not yet delivered
    }
    // The player is gone before the event loop runs; idling then gives any posted notice its
    // chance, and none reaches the handler.
    Idle(50);
    EXPECT_EQ(calls, 0);
}

TEST(MediaPlayerLifetime, TwoPlayersSoundAtTheSameTime)
{
    ScopedTempDir dir;
    WriteWav(dir.File("a.wav"), 60);
    WriteWav(dir.File("b.wav"), 60);
    TMediaPlayer a, b;
    int done = 0;
    // Both players are playing at once and each delivers its own notice; one shared handler counts
    // them up to two.
    a.OnNotify = b.OnNotify = [&](TObject*) { ++done; };
    a.FileName = "a.wav";
    b.FileName = "b.wav";
    a.Open();
    b.Open();
    a.Notify = b.Notify = true;
    a.Play();
    b.Play();
    EXPECT_EQ(a.Mode(), mpPlaying);
    EXPECT_EQ(b.Mode(), mpPlaying);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 3000));
}

TEST(MediaPlayerNoOutput, OpenFailsWithTheErrorWhenNoAudioOutputCanBeStarted)
{
    // A fresh process, whose audio has not been started, with a driver that does not exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, exit code 0 means Open failed with mpeNoDevice and left the player not ready,
    // 2 means it failed in another way, and 1 means it opened. The threadsafe style runs the child
    // in a new process, so the environment variable is set before audio starts.
    EXPECT_EXIT(
        {
            qputenv("SDL_AUDIODRIVER", "nosuchdriver");
            ScopedTempDir dir;
            WriteWav(dir.File("a.wav"), 30);
            TMediaPlayer p;
            p.FileName = "a.wav";
            try {
                p.Open();
            } catch (const EMCIDeviceError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(p.Error() == mpeNoDevice && p.Mode() == mpNotReady ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "No sound output is available");
}

// Sounds whose few bytes play for minutes or hours at a very low rate, and a large file at a
// telephone rate, against a normal sound. Each runs in a process of its own under a small limit
// of its address space: a player that reserved the converted sound before looking at its
// length would fail there (or never end), where the bounds refuse the file at once.
struct BoundsCase {
    // Sample rate of the 8-bit mono file, size of its sound data, and whether it must play rather
    // than be refused.
    const char* name;
    int rate;
    size_t dataBytes;
    bool plays;
};
// The phone case's data is sized from kMaxWaveFileBytes. The normal case's 6000 bytes at 11025 Hz
// play for 6000 / 11025, about 0.544 s, which the parent matches as 54x ms.
const BoundsCase kBoundsCases[] = {
    {"one-hertz.wav", 1, 6000, false},
    {"ten-hertz.wav", 10, 6000, false},
    {"phone-32mb.wav", 8000, size_t(kMaxWaveFileBytes) - 44, false},
    {"normal.wav", 11025, 6000, true},
};


TEST(MediaPlayerBounds, SoundsPastTheBoundsAreRefusedAtOnceUnderASmallAddressSpace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Child exit codes: 10 means refused as invalid and 20 means played to the end. 2 means a
    // wrong refusal, 3 out of memory, 4 that Open accepted a file IsWaveFile rejects, 5 that the
    // limit was not set, and 6 that play did not end within 5 s. Any code other than the expected
    // one, or a kill by the alarm, fails the case.
    for (const BoundsCase& c : kBoundsCases) {
        SCOPED_TRACE(c.name);
        auto child = [&] {
            ScopedTempDir dir;
            WriteWav(dir.File("warm.wav"), 20);
            dir.Write(c.name, MakeWavOfSize({c.rate, 8, 1}, c.dataBytes));
            // The audio output is started before the limit: only the file's cost counts.
            TMediaPlayer p;
            p.DeviceType = dtWaveAudio;
            p.FileName = "warm.wav";
            p.Open();
            p.Close();
            if (kAddressSpaceCanBeLimited) {
                // The limit is the space already in use plus 96 MB. It is measured after the
                // warm-up, so the audio output's own memory is not charged to the file. Where
                // limiting is not possible, the case runs without it.
                const rlim_t limit = AddressSpaceInUse() + 96 * 1024 * 1024;
                const rlimit r{limit, limit};
                if (setrlimit(RLIMIT_AS, &r) != 0)
                    std::exit(5);
            }
            alarm(60);   // a player that converts for ever ends here, not in the suite
            // Taken before Open, so a refusal counts only where IsWaveFile also rejects the file.
            const bool wave = IsWaveFile(c.name);
            p.FileName = c.name;
            try {
                p.Open();
            } catch (const EMCIDeviceError& e) {
                std::fprintf(stderr, "refused: %s\n", e.what());
                std::exit(!wave && p.Error() == mpeInvalidFile && p.Mode() == mpNotReady ? 10 : 2);
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "out of memory\n");
                std::exit(3);
            }
            if (!wave)
                std::exit(4);
            bool ended = false;
            p.OnNotify = [&](TObject*) { ended = p.Mode() == mpStopped; };
            p.Notify = true;
            p.Play();
            // stderr carries the length for the parent's regular expression.
            std::fprintf(stderr, "played %d ms\n", p.Length());
            std::exit(QTest::qWaitFor([&] { return ended; }, 5000) ? 20 : 6);
        };
        EXPECT_EXIT(child(),
            ::testing::ExitedWithCode(c.plays ? 20 : 10), c.plays ? "played 54[0-9] ms" : "refused: .*" + std::string(c.name));
    }
}

// What the refusal says: the file, and the bound it is past.
TEST(MediaPlayerBounds, TheRefusalNamesTheFileAndTheBound)
{
    ScopedTempDir dir;
    // Each case breaks one bound, and its message must contain the quoted part: 8000 × 121 bytes
    // of 8-bit mono at 8000 Hz last 121 s, shown as 121.0 s.
    struct Case {
        WavFormat format;
        size_t bytes;
        const char* says;
    } cases[] = {
        {{1, 8, 1}, 6000, "sample rate 1 Hz"},
        {{200000, 8, 1}, 6000, "sample rate 200000 Hz"},
        {{8000, 8, 1}, size_t(8000) * 121, "plays 121.0 s"},
        {{11025, 8, 9}, 9000, "9 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        dir.Write("bad.wav", MakeWavOfSize(c.format, c.bytes));
        EXPECT_FALSE(IsWaveFile("bad.wav"));
        TMediaPlayer p;
        p.DeviceType = dtWaveAudio;
        p.FileName = "bad.wav";
        EXPECT_THROW(p.Open(), EMCIDeviceError);
        EXPECT_EQ(p.Error(), mpeInvalidFile);
        EXPECT_NE(p.ErrorMessage().find("bad.wav"), String::npos) << p.ErrorMessage();
        EXPECT_NE(p.ErrorMessage().find(c.says), String::npos) << p.ErrorMessage();
    }
    // A file too large to be a sound is refused by its size alone.
    {
        // Seeking to kMaxWaveFileBytes + 1 and writing one byte makes the file kMaxWaveFileBytes +
        // 2 bytes long. The block closes the stream before the check reads the file.
        std::ofstream big(dir.File("big.wav"), std::ios::binary);
        big << MakeWavOfSize({11025, 8, 1}, 0);
        big.seekp(kMaxWaveFileBytes + 1);
        big.put('\0');
    }
    EXPECT_FALSE(IsWaveFile("big.wav"));
    // Within the bounds at their edges: the longest sound and the lowest rate still play.
    dir.Write("edge.wav", MakeWavOfSize({kMinWaveRate, 8, 1}, size_t(kMinWaveRate) * kMaxWavePlayMs / 1000));
    EXPECT_TRUE(IsWaveFile("edge.wav"));
    TMediaPlayer p;
    p.DeviceType = dtWaveAudio;
    p.FileName = "edge.wav";
    p.Open();
    EXPECT_NEAR(p.Length(), kMaxWavePlayMs, 5);
}

TEST(WavePlayer, PlaysItsFileAndSaysWhenDone)
{
    ScopedTempDir dir;
    WriteWav(dir.File("sounds/Click.wav"), 40);
    TepWavePlayer w;
    int done = 0;
    w.OnDone = [&](TObject*) { ++done; };
    // The lower-case name finds Click.wav. Two Play calls in a row restart the sound, so only one
    // more OnDone arrives, and idling shows no third.
    w.FileName = "sounds\\click.wav";
    w.Play();
    EXPECT_TRUE(w.Playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 3000));
    EXPECT_FALSE(w.Playing());

    // A new sound while one plays replaces it: one OnDone, for the second.
    w.Play();
    w.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 3000));
    Idle(80);
    EXPECT_EQ(done, 2);
}

TEST(WavePlayer, FailsWithTheErrorAndIgnoresPlayWhenDisabled)
{
    ScopedTempDir dir;
    TepWavePlayer w;
    w.FileName = "nothere.wav";
    // A failed Play throws with the file named and leaves nothing playing. Once disabled, Play
    // does not throw for the missing file, and after the file exists it adds nothing to the play
    // history.
    EXPECT_THROW(w.Play(), EMCIDeviceError);
    EXPECT_FALSE(w.Playing());
    EXPECT_NE(w.ErrorMessage().find("nothere.wav"), String::npos);
    w.Stop();   // nothing open: harmless
    w.Enabled = false;
    EXPECT_NO_THROW(w.Play());
    TMediaPlayer::ClearPlayHistory();
    WriteWav(dir.File("nothere.wav"), 20);
    w.Play();
    EXPECT_TRUE(TMediaPlayer::PlayHistory().empty());
}

}  // namespace
