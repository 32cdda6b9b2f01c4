// The main window's sounds: the switch, the queue that plays sounds one after the other, the
// muted state, the shout rotation and what a failing player does. Real wave files are played
// through the media player (the dummy audio driver in tests), kept very short.
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/settings.h"
#include "core/application.h"
#include "core/files.h"
#include "media/mediaplayer.h"
#include "ui/eproundbtn.h"
#include "dialogs/dialogs.h"
#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"

#include "httpresponder.h"
#include "modalbox.h"
#include "tempdir.h"
#include "wavfile.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
using Names = std::vector<String>;

// Each test gets a temporary program folder of short wave files, a fresh main window with sound
// on, an empty play history and message list, and a beep baseline. NewBeeps then counts only the
// test's own beeps.
class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTexts();
        SetProgramFolder(dir.Path());
        // Only these names exist under sounds/. Names such as N45, nosuch.wav or missing.wav are
        // therefore absent, and the missing-file tests rely on that.
        for (const char* n : {"B1", "B1a", "I16", "I16a", "click", "welcome", "null", "lastcall",
                 "nextgameis", "pat07", "Bingo", "bset31", "bset32", "bset33"})
            WriteWav(dir.File("sounds/" + String(n) + ".wav"), 40);
        // The global Form1 is set because WaitIdle and the form's handlers read it; f is the same
        // object.
        Form1 = new TForm1;
        Form1->Created();
        f = Form1;
        // Sound is turned on only after Created, and history and messages are cleared after it, so
        // nothing done during start-up is counted.
        f->SoundOn = "TRUE";
        TMediaPlayer::ClearPlayHistory();
        App().ClearMessages();
        beeps = App().BeepCount();
    }
    void TearDown() override
    {
        // Let a chain still running end before the window goes.
        WaitIdle();
        // Dialog windows that some tests create are destroyed before the main window is deleted.
        DestroyDialogWindows();
        delete Form1;
        Form1 = nullptr;
        SetProgramFolder(String());
    }
    const Names& Played() const { return TMediaPlayer::PlayHistory(); }
    // This waits up to 5 seconds for the history to reach n entries. On a timeout it returns
    // false, so an ASSERT stops the test instead of comparing a short history.
    bool WaitPlayed(size_t n) { return QTest::qWaitFor([&] { return Played().size() >= n; }, 5000); }
    // The player has finished and nothing waits.
    bool WaitIdle()
    {
        // Idle needs all three at once: the player is not playing, the queue is empty and the
        // switch (Notify) is off.
        return QTest::qWaitFor([&] {
            return Form1->PlayerModeName() != "Playing" && Form1->soundque->Items.Count() == 0 &&
                !Form1->MediaPlayer1->Notify;
        }, 5000);
    }
    Names Queue() const
    {
        Names q;
        // The pending entries are copied in queue order, as stored paths such as
        // "sounds\\B1a.wav".
        for (int i = 0; i < f->soundque->Items.Count(); ++i)
            q.push_back(f->soundque->Items[i]);
        return q;
    }
    String Settings() const { return dir.Read(kSettingsFile); }
    int NewBeeps() const { return App().BeepCount() - beeps; }

    ScopedTempDir dir;
    TForm1* f = nullptr;
    int beeps = 0;
};

TEST_F(Sound, ACallAndItsSecondPartPlayOneAfterTheOther)
{
    // The first sound starts at once on an idle player; a second request while it plays goes to
    // the queue instead.
    f->PlayWave("B1");
    EXPECT_EQ(f->PlayerModeName(), "Playing");
    f->PlayWave("B1a");
    EXPECT_EQ(Queue(), Names{"sounds\\B1a.wav"}) << "the second part waits for the first";
    ASSERT_TRUE(WaitPlayed(2));
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\B1a.wav"}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(f->MediaPlayer1->Notify) << "the switch is off once the queue is empty";
}

TEST_F(Sound, SoundsAskedForWhileOnePlaysFollowInRequestOrder)
{
    f->PlayWave("B1");
    f->PlayFile("click.wav");
    f->PlayWave("I16");
    f->PlayOrBeep("lastcall.wav");
    // PlayFile, PlayWave and PlayOrBeep all queue behind a playing sound, in the order they were
    // asked for.
    EXPECT_EQ(Queue(), (Names{"sounds\\click.wav", "sounds\\I16.wav", "sounds\\lastcall.wav"}));
    ASSERT_TRUE(WaitPlayed(4));
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\click.wav", "sounds\\I16.wav", "sounds\\lastcall.wav"}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(NewBeeps(), 0);
}

TEST_F(Sound, AnIdlePlayerPlaysAtOnceEvenWithOlderEntriesWaiting)
{
    // An entry put straight into the queue does not start anything by itself. PlayFile on the idle
    // player still plays click.wav first, and the older entry follows.
    f->soundque->Items.Add("sounds\\B1a.wav");
    f->PlayFile("click.wav");
    EXPECT_EQ(f->MediaPlayer1->FileName, "sounds\\click.wav");
    ASSERT_TRUE(WaitPlayed(2));
    EXPECT_EQ(Played(), (Names{"sounds\\click.wav", "sounds\\B1a.wav"}));
}

TEST_F(Sound, OnlyTheExactTextTrueCountsAsOn)
{
    // Lowercase, empty, "FALSE" and a trailing space all count as off. Every kind of play is then
    // skipped, even the one for a missing file that would otherwise beep.
    for (const char* value : {"true", "", "FALSE", "TRUE "}) {
        SCOPED_TRACE(value);
        f->SoundOn = value;
        f->PlayWave("B1");
        f->PlayFile("click.wav");
        f->PlayOrBeep("lastcall.wav");
        f->PlayOrBeep("missing.wav");
        f->PlayBingoSetSound();
        f->PlayNextGameIs();
    }
    // The short wait lets any play that was started belatedly show up before the history is
    // checked.
    QTest::qWait(20);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(NewBeeps(), 0);
}

TEST_F(Sound, AMissingFileIsSilentExceptWhereTheClientWouldBeep)
{
    // PlayWave and PlayFile skip a missing file in silence; only PlayOrBeep beeps, once. No box
    // appears and the sound stays on.
    f->PlayWave("N45");
    f->PlayFile("nosuch.wav");
    EXPECT_EQ(NewBeeps(), 0);
    f->PlayOrBeep("saleson.wav");
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(App().Messages().empty());
    EXPECT_EQ(f->SoundOn, "TRUE");
}

TEST_F(Sound, FilesAreFoundWhateverTheCaseOfTheirNames)
{
    // "welcome.wav" and "Bingo.wav" are on disk; the client asks for other spellings too.
    f->PlayWave("Welcome");
    f->PlayOrBeep("bingo.wav");
    ASSERT_TRUE(WaitPlayed(2));
    EXPECT_EQ(NewBeeps(), 0);
}

TEST_F(Sound, WhileMutedPlayFileIsSilentAndPlayWavePlaysNull)
{
    // While muted, PlayWave plays null.wav in place of the asked-for call.
    f->SoundsMuted = true;
    f->PlayFile("click.wav");
    EXPECT_TRUE(Played().empty());
    f->PlayWave("B1");
    ASSERT_TRUE(WaitPlayed(1));
    EXPECT_EQ(Played(), Names{"sounds\\null.wav"});
}

TEST_F(Sound, TheSoundSetMenuItemsMutePlayTheSilentSoundAndShowTheirDialog)
{
    // The dialogs ask for their lists when shown; an empty list keeps each one open.
    HttpResponder lists;
    // Each list page answers "count:0%", an empty list, so every dialog stays open once shown.
    for (const char* page : {"/DIVOZerev/clist.asp", "/DIVOZerev/blist.asp", "/DIVOZerev/alist.asp"}) {
        HttpReply empty;
        empty.Body = "count:0%";
        lists.Route(page, empty);
    }
    f->WebServer = lists.HostPort();
    CreateDialogWindows();
    struct Case {
        TMenuItem* item;
        TForm* dialog;
    } cases[] = {{f->GetNewSounds1, getcset}, {f->GetFunBingos1, getbings}, {f->Get1, getaset}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->Name);
        // Mute and history are reset in each round, so each menu item is checked on its own.
        f->SoundsMuted = false;
        TMediaPlayer::ClearPlayHistory();
        c.item->Click();
        EXPECT_TRUE(f->SoundsMuted);
        EXPECT_TRUE(c.dialog->Visible());
        ASSERT_TRUE(WaitPlayed(1));
        EXPECT_EQ(Played(), Names{"sounds\\null.wav"});
        ASSERT_TRUE(WaitIdle());
    }
}

TEST_F(Sound, OnAndOffSetTheRevealPeriodAndAreSaved)
{
    // Turning the sound off beeps once, sets the reveal period to 10 and saves "SO:FALSE". Turning
    // it on sets 9, lifts the mute, saves "SO:TRUE" and plays Welcome.wav under that spelling.
    f->SoundsMuted = true;
    f->OFF1->Click();
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_EQ(f->SoundOn, "FALSE");
    EXPECT_EQ(f->RevealPeriod, 10);
    EXPECT_NE(Settings().find("#SO:FALSE#"), String::npos);

    f->TurnSoundON1->Click();
    EXPECT_EQ(f->SoundOn, "TRUE");
    EXPECT_EQ(f->RevealPeriod, 9);
    EXPECT_FALSE(f->SoundsMuted);
    EXPECT_NE(Settings().find("#SO:TRUE#"), String::npos);
    ASSERT_TRUE(WaitPlayed(1));
    EXPECT_EQ(Played(), Names{"sounds\\Welcome.wav"});
}

TEST_F(Sound, OffLetsThePlayingAndQueuedSoundsEndButStartsNoNewOnes)
{
    f->PlayWave("B1");
    f->PlayWave("B1a");
    f->OFF1->Click();
    f->PlayWave("I16");
    f->PlayFile("click.wav");
    // After off, B1a stays queued, but I16 and click are not added.
    EXPECT_EQ(Queue(), Names{"sounds\\B1a.wav"});
    ASSERT_TRUE(WaitPlayed(2));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\B1a.wav"}));
}

TEST_F(Sound, APlayerFailureIsShownAndTurnsTheSoundOff)
{
    // A damaged file fails when it starts, so the box is already recorded right after PlayWave
    // returns.
    dir.Write("sounds/I17.wav", "RIFF garbage, not a wave");
    f->PlayWave("I17");
    ASSERT_EQ(App().Messages().size(), 1u);
    const MessageRecord& box = App().Messages()[0];
    // The text opens with "ErrorCode: 0\r\n", which is 14 characters, and the rest is the player's
    // own error message.
    EXPECT_EQ(box.Text.rfind("ErrorCode: 0\r\n", 0), 0u) << box.Text;
    EXPECT_EQ(box.Text.substr(14), f->MediaPlayer1->ErrorMessage());
    EXPECT_NE(box.Text.find("I17.wav"), String::npos);
    EXPECT_EQ(box.Buttons, mbOK);
    EXPECT_FALSE(box.IsError) << "the client's own box, not the default error box";
    EXPECT_EQ(f->SoundOn, "FALSE");
    EXPECT_EQ(f->RevealPeriod, 10);
    EXPECT_NE(Settings().find("#SO:FALSE#"), String::npos);
    EXPECT_EQ(NewBeeps(), 0);
    f->PlayWave("B1");
    QTest::qWait(20);
    EXPECT_TRUE(Played().empty()) << "the sound stays off";
}

// A welcome sound of 6,000 bytes at 1 Hz would play for 100 minutes: it is refused like any
// sound the player cannot play, reported once, and the sound goes off; the client goes on.
TEST_F(Sound, ASoundPastThePlayersBoundsIsReportedOnceLikeAnyFailure)
{
    // The message names the file and its rate. Later plays add no second box because the sound is
    // already off.
    dir.Write("sounds/welcome.wav", MakeWavOfSize({1, 8, 1}, 6000));
    f->PlayWave("welcome");
    ASSERT_EQ(App().Messages().size(), 1u);
    const String text = App().Messages()[0].Text;
    EXPECT_EQ(text.rfind("ErrorCode: 0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("welcome.wav"), String::npos) << text;
    EXPECT_NE(text.find("sample rate 1 Hz"), String::npos) << text;
    EXPECT_EQ(f->SoundOn, "FALSE");
    EXPECT_TRUE(Played().empty());
    f->PlayWave("B1");
    f->PlayOrBeep("lastcall.wav");
    EXPECT_EQ(App().Messages().size(), 1u) << "one box, then the sound is off";
}

TEST_F(Sound, AQueuedFileThatFailsIsReportedOnceAndTheQueueGoesOn)
{
    // A failure met while the queue advances goes to an error box (IsError). The sound stays on,
    // and the queue moves on to B1a.
    dir.Write("sounds/G50.wav", "not a wave at all");
    f->PlayWave("B1");
    f->PlayWave("G50");
    f->PlayWave("B1a");
    ASSERT_TRUE(WaitPlayed(2));
    ASSERT_TRUE(WaitIdle());
    EXPECT_NE(App().LastError().find("G50.wav"), String::npos);
    int errors = 0;
    for (const auto& m : App().Messages())
        errors += m.IsError;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(f->SoundOn, "TRUE") << "a failure in the queue does not turn the sound off";
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\B1a.wav"}));
    EXPECT_TRUE(Queue().empty());
    // Later sounds are not held up by the bad file either.
    f->PlayFile("click.wav");
    ASSERT_TRUE(WaitPlayed(3));
    ASSERT_TRUE(WaitIdle());
}

TEST_F(Sound, AShoutSetPlaysItsShoutsInRotationAcrossRuns)
{
    // The index starts at 1 with a count of 3. Each play advances it first, so four plays give
    // shouts 2, 3, 1, 2, and the last index, 2, is saved as V2 beside the prefix in V1 and the
    // count in V4.
    f->SetBingoSet("bset3", "3");
    EXPECT_EQ(f->BingoSetIndex, 1);
    EXPECT_EQ(f->BingoSetCount, 3);
    Names expected;
    for (int shout : {2, 3, 1, 2}) {
        f->PlayBingoSetSound();
        ASSERT_TRUE(WaitIdle());
        expected.push_back("sounds\\bset3" + IntToStr(shout) + ".wav");
    }
    EXPECT_EQ(Played(), expected);
    EXPECT_NE(Settings().find("#V1:bset3#V2:2#V3:#V4:3#"), String::npos) << Settings();

    // A new run reads the rotation back and goes on with shout 3.
    delete Form1;
    Form1 = new TForm1;
    Form1->Created();
    f = Form1;
    f->SoundOn = "TRUE";
    EXPECT_EQ(f->BingoSetIndex, 2);
    TMediaPlayer::ClearPlayHistory();
    f->PlayBingoSetSound();
    ASSERT_TRUE(WaitPlayed(1));
    EXPECT_EQ(Played(), Names{"sounds\\bset33.wav"});
}

TEST_F(Sound, ShoutSetsOfOneOrWithoutAPrefix)
{
    struct Case {
        const char* prefix;
        const char* count;
        const char* shout;
        int index, setCount;
    } cases[] = {
        {"bset3", "1", "sounds\\bset31.wav", 1, 1},
        {"", "5", "sounds\\Bingo.wav", 0, 1},
        {"b", "5", "sounds\\Bingo.wav", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        f->SetBingoSet(c.prefix, c.count);
        TMediaPlayer::ClearPlayHistory();
        for (int i = 0; i < 2; ++i) {
            f->PlayBingoSetSound();
            ASSERT_TRUE(WaitIdle());
        }
        EXPECT_EQ(Played(), (Names{c.shout, c.shout}));
        EXPECT_EQ(f->BingoSetIndex, c.index);
        EXPECT_EQ(f->BingoSetCount, c.setCount);
    }
}

TEST_F(Sound, AShoutCountThatIsNoNumberRaisesAndSavesNothing)
{
    f->SetBingoSet("bset3", "3");
    String saved = Settings();
    // The prefix is stored before the count fails to convert. Index and count keep their old
    // values, and the settings file is not rewritten.
    EXPECT_THROW(f->SetBingoSet("bset4", "x"), EConvertError);
    EXPECT_EQ(f->BingoSetPrefix, "bset4");
    EXPECT_EQ(f->BingoSetIndex, 1);
    EXPECT_EQ(f->BingoSetCount, 3);
    EXPECT_EQ(Settings(), saved);
}

TEST_F(Sound, AMissingShoutBeeps)
{
    // No bset9 files exist, so the shout beeps and nothing plays.
    f->SetBingoSet("bset9", "2");
    f->PlayBingoSetSound();
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_TRUE(Played().empty());
}

TEST_F(Sound, TheCallerSetIsSaved)
{
    // The caller set goes to field V3, and an empty prefix is saved empty.
    f->SetCallerSet("cs2");
    EXPECT_EQ(f->CallerSetPrefix, "cs2");
    EXPECT_NE(Settings().find("#V3:cs2#"), String::npos);
    f->SetCallerSet("");
    EXPECT_NE(Settings().find("#V3:#"), String::npos);
}

TEST_F(Sound, AMissingSoundIsLeftToTheFileFetcherAndNothingPlaysMeanwhile)
{
    CreateDialogWindows();
    // The responder has no routes, so every request it gets fails.
    HttpResponder files;   // has none of them: each fetch ends with a 404
    f->FilesHost = files.HostPort();
    // A file that is present causes no request. After deletion one request goes to
    // /sounds/null.wav. PlayNextGameIs fetches the missing pattern sound and plays nothing, not
    // even nextgameis.wav, which is on disk.
    f->CheckSound("null.wav");   // present: nothing to fetch
    DeleteFile("sounds\\null.wav");
    f->CheckSound("null.wav");
    f->PatternSound = "pat08.wav";
    f->PlayNextGameIs();
    QTest::qWait(20);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(NewBeeps(), 0);
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[0].Path, "/sounds/null.wav");
    EXPECT_EQ(files.Requests()[1].Path, "/sounds/pat08.wav");
    std::vector<String> boxes;
    for (const auto& m : App().Messages())
        boxes.push_back(m.Text);
    // Each failed fetch shows one box naming its file, in request order.
    EXPECT_EQ(boxes, (std::vector<String>{"Unable to Receive Image File: null.wav",
                         "Unable to Receive Image File: pat08.wav"}));
}

TEST_F(Sound, TheNextGameIsAnnouncedWithItsPatternSound)
{
    f->PatternSound = "pat07.wav";
    // The announcement plays nextgameis.wav first and the pattern sound after it.
    f->PlayNextGameIs();
    ASSERT_TRUE(WaitPlayed(2));
    EXPECT_EQ(Played(), (Names{"sounds\\nextgameis.wav", "sounds\\pat07.wav"}));
}

TEST_F(Sound, TheCardCountButtonsClickThroughTheirOwnPlayerBesideTheQueue)
{
    f->PlayWave("B1");
    // The button's click uses a second player, so it starts while B1 plays and the queue stays
    // empty.
    f->s2image->Click();
    EXPECT_TRUE(Queue().empty()) << "the click does not wait behind the call";
    ASSERT_TRUE(WaitPlayed(2));
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\click.wav"}));
    ASSERT_TRUE(WaitIdle());

    TMediaPlayer::ClearPlayHistory();
    // Muted or with the sound off, the card count buttons play nothing.
    f->SoundsMuted = true;
    f->s3image->Click();
    f->SoundsMuted = false;
    f->SoundOn = "FALSE";
    f->s4image->Click();
    QTest::qWait(20);
    EXPECT_TRUE(Played().empty());
}

TEST(SoundStartUp, TheWelcomeSoundPlaysOnlyWhenTheSettingsHaveTheSoundOn)
{
    // Each value gets its own folder and settings. Only the exact "TRUE" plays the welcome, and it
    // is already recorded when Created returns.
    for (const char* value : {"TRUE", "FALSE", "true", ""}) {
        SCOPED_TRACE(value);
        ScopedTempDir dir;
        SetProgramFolder(dir.Path());
        WriteWav(dir.File("sounds/welcome.wav"), 30);
        dir.Write(kSettingsFile, String("UN:anna#SO:") + value + "#");
        TMediaPlayer::ClearPlayHistory();
        Form1 = new TForm1;
        Form1->Created();
        EXPECT_EQ(TMediaPlayer::PlayHistory().size(), String(value) == "TRUE" ? 1u : 0u);
        EXPECT_EQ(Form1->RevealPeriod, 9) << "9 at start whatever the settings say";
        (void)QTest::qWaitFor([] { return Form1->PlayerModeName() != "Playing"; }, 3000);
        delete Form1;
        Form1 = nullptr;
        SetProgramFolder(String());
    }
}

}  // namespace

// The damaged entry's error box stays open while the next call is played; closing the box does
// not cut that call off: the entry behind the damaged one follows once the call has ended.
TEST_F(Sound, ACallPlayedWhileAQueueErrorBoxIsOpenIsNotCutOff)
{
    dir.Write("sounds/G50.wav", "not a wave at all");
    // O75 is written longer than the other files so that it is still playing when the box closes.
    WriteWav(dir.File("sounds/O75.wav"), 300);
    String afterBox;
    // The answerer handles the error box. While the box is open, it plays O75 and keeps the box
    // open until the player reports Playing.
    ScopedAnswerer answer([&](const MessageRecord& box) {
        EXPECT_TRUE(box.IsError);
        // The ball timer plays the call while the box is open.
        f->PlayWave("O75");
        EXPECT_TRUE(KeepOpenUntil([&] { return f->PlayerModeName() == "Playing"; }));
        // Seen just after the queue's step that showed the box has finished.
        PostToLoop([&] { afterBox = f->MediaPlayer1->FileName + " " + f->PlayerModeName(); });
        return int(mrOk);
    });
    f->PlayWave("B1");
    f->PlayWave("G50");
    f->PlayWave("B1a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !afterBox.empty(); }, 5000));
    // O75 is still the file playing after the box closes; B1a waits for it to end.
    EXPECT_EQ(afterBox, "sounds\\O75.wav Playing");
    ASSERT_TRUE(WaitPlayed(3));
    ASSERT_TRUE(WaitIdle());
    // G50 never reaches the history, and the sound stays on afterwards.
    EXPECT_EQ(Played(), (Names{"sounds\\B1.wav", "sounds\\O75.wav", "sounds\\B1a.wav"}));
    EXPECT_EQ(f->SoundOn, "TRUE");
}
