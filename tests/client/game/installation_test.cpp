// The client started with the files that ship beside it (data/ of the source tree): the start-up
// finds its logo, cursor and welcome sound, and a call of each letter plays with its second part.
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/settings.h"
#include "core/application.h"
#include "core/files.h"
#include "media/mediaplayer.h"
#include "ui/cursors.h"

#include "tempdir.h"

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// Copies what goes beside the program (everything of data/ but the test host's files).
void Install(const String& folder)
{
    fs::path data = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
    for (const auto& e : fs::directory_iterator(data)) {
        if (e.path().filename() == "host")
            continue;
        fs::copy(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::recursive);
    }
}

class Installation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTexts();
        Install(dir.Path());
        SetProgramFolder(dir.Path());
        dir.Write(kSettingsFile, "UN:anna#SO:TRUE#");
        App().ClearMessages();
        TMediaPlayer::ClearPlayHistory();
        Form1 = new TForm1;
        Form1->Created();
    }
    void TearDown() override
    {
        // A sound still playing ends with the window.
        delete Form1;
        Form1 = nullptr;
        SetProgramFolder(String());
    }
    ScopedTempDir dir;
};

TEST_F(Installation, StartsWithItsOwnPicturesCursorAndWelcome)
{
    for (const auto& m : App().Messages())
        ADD_FAILURE() << "box at start: " << m.Text;
    EXPECT_TRUE(ScreenCursorLoaded(5));
    EXPECT_FALSE(Form1->adspace1->Picture.Empty());
    EXPECT_EQ(Form1->adspace1->Picture.Width(), 190);
    EXPECT_EQ(TMediaPlayer::PlayHistory(), std::vector<String>{"sounds\\welcome.wav"});
}

TEST_F(Installation, EveryPictureOfTheGameComesWithTheProgram)
{
    // The ball machine from the start, a ball of each letter, the empty ball after a game.
    EXPECT_EQ(Form1->machineimage->Picture.Width(), 85);
    struct Ball {
        int number;
        const char* letter;
    };
    for (const Ball b : {Ball{7, "B"}, Ball{22, "I"}, Ball{40, "N"}, Ball{55, "G"}, Ball{75, "O"}}) {
        Form1->LastBall = 99;
        Form1->Image10->Picture.Clear();
        Form1->Image10a->Picture.Clear();
        ASSERT_TRUE(Form1->ShowBall(b.number)) << b.number;
        EXPECT_EQ(Form1->Image10->Picture.Width(), 127) << b.number;
        EXPECT_EQ(Form1->Image10a->Picture.Width(), 127) << b.number;
        EXPECT_EQ(Form1->Label5->Caption(), b.letter);
        Form1->balltimer->SetEnabled(false);
    }
    for (const char* name : {"bde.gif", "logo.gif", "grid.gif", "bingo.gif"}) {
        TImage image(nullptr);
        EXPECT_NO_THROW(image.LoadFromFile(name)) << name;
    }
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(Installation, EveryLetterOfTheDefaultCallerIsCalledWithItsSecondPart)
{
    Form1->MediaPlayer1->Stop();   // the welcome need not be heard to the end
    TMediaPlayer::ClearPlayHistory();
    std::vector<String> expected;
    for (const char* call : {"B7", "I22", "N40", "G55", "O75"}) {
        Form1->PlayWave(call);
        Form1->PlayWave(String(call) + "a");
        expected.push_back("sounds\\" + String(call) + ".wav");
        expected.push_back("sounds\\" + String(call) + "a.wav");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return TMediaPlayer::PlayHistory().size() >= 2; }, 5000));
    EXPECT_EQ(TMediaPlayer::PlayHistory()[0], expected[0]);
    EXPECT_EQ(TMediaPlayer::PlayHistory()[1], expected[1]);
    // The rest waits in order.
    std::vector<String> queued;
    for (int i = 0; i < Form1->soundque->Items.Count(); ++i)
        queued.push_back(Form1->soundque->Items[i]);
    EXPECT_EQ(queued, std::vector<String>(expected.begin() + 2, expected.end()));
    EXPECT_EQ(Form1->SoundOn, "TRUE");
    EXPECT_TRUE(App().Messages().empty());
}

}  // namespace
