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

#include <QColor>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// Copies what goes beside the program (everything of data/ but the test host's files).
void Install(const String& folder)
{
    fs::path data = fs::path(PL_DATA_DIR);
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

// The bounding box of the pixels of a grab that a test picks.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};
template <class Pick> Box BoxOf(const QImage& image, Pick pick)
{
    Box b;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}
QImage Grab(TControl* c) { return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
// The pixels where two grabs differ: what a caption drew.
Box DrawnBetween(const QImage& without, const QImage& with)
{
    return BoxOf(with, [&](int x, int y) {
        const QColor a = without.pixelColor(x, y), b = with.pixelColor(x, y);
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
    });
}

TEST_F(Installation, TheCalledBallStandsWholeInItsPanelWithItsLetterAndNumberOnItsCentre)
{
    // The panel as the start-up places it, in a colour of no ball picture so that the ball
    // (the N ball is near black, as the panel is) shows against it.
    Form1->Panel7->Show();
    Form1->ballpanel->Show();
    Form1->ballpanel->SetColor(clFuchsia);
    const QSize panel(Form1->ballpanel->Width(), Form1->ballpanel->Height());
    auto ballOf = [](const QImage& shot) {
        return BoxOf(shot, [&](int x, int y) { return shot.pixel(x, y) != qRgb(255, 0, 255); });
    };
    auto whole = [&](const Box& b) {
        return !b.Empty() && b.left >= 1 && b.top >= 1 && b.right <= panel.width() - 2 &&
               b.bottom <= panel.height() - 2;
    };
    for (const int number : {1, 7, 12, 16, 22, 30, 31, 40, 44, 46, 55, 58, 61, 70, 75}) {
        SCOPED_TRACE(number);
        Form1->LastBall = 99;
        ASSERT_TRUE(Form1->ShowBall(number));
        // The big ball first, with its letter in the picture.
        const QImage big = Grab(Form1->ballpanel);
        const Box bigBall = ballOf(big);
        EXPECT_TRUE(whole(bigBall)) << "the big ball spans " << bigBall.left << "," << bigBall.top << " to "
                                    << bigBall.right << "," << bigBall.bottom << " of the " << panel.width()
                                    << " x " << panel.height() << " panel";
        // It stands in front of the small ball: its letter shows on its disc.
        const Box bigLetter = BoxOf(big, [&](int x, int y) {
            const QColor c = big.pixelColor(x, y);
            return std::hypot(x - bigBall.CentreX(), y - bigBall.CentreY()) < 20 &&
                   std::max({c.red(), c.green(), c.blue()}) < 100;
        });
        EXPECT_FALSE(bigLetter.Empty()) << "the big ball shows no letter";
        EXPECT_NEAR(bigLetter.CentreX(), bigBall.CentreX(), 4.0) << "the big ball's letter";
        EXPECT_NEAR(bigLetter.CentreY(), bigBall.CentreY(), 4.0) << "the big ball's letter";
        // 2.5 seconds later the small ball, with the letter and the number of the labels on it.
        Form1->balltimerTimer(nullptr);
        const String letter = Form1->Label5->Caption(), digits = Form1->Label8->Caption();
        Form1->Label5->SetCaption("");
        Form1->Label8->SetCaption("");
        const QImage bare = Grab(Form1->ballpanel);
        Form1->Label5->SetCaption(letter);
        const QImage withLetter = Grab(Form1->ballpanel);
        Form1->Label5->SetCaption("");
        Form1->Label8->SetCaption(digits);
        const QImage withNumber = Grab(Form1->ballpanel);
        Form1->Label5->SetCaption(letter);

        const Box ball = ballOf(bare);
        EXPECT_TRUE(whole(ball)) << "the small ball spans " << ball.left << "," << ball.top << " to "
                                 << ball.right << "," << ball.bottom << " of the " << panel.width() << " x "
                                 << panel.height() << " panel";
        const Box l = DrawnBetween(bare, withLetter), n = DrawnBetween(bare, withNumber);
        ASSERT_FALSE(l.Empty());
        ASSERT_FALSE(n.Empty());
        const double textCentreY = (std::min(l.top, n.top) + std::max(l.bottom, n.bottom)) / 2.0;
        EXPECT_NEAR(l.CentreX(), ball.CentreX(), 5.0) << "the letter " << letter;
        EXPECT_NEAR(n.CentreX(), ball.CentreX(), 5.0) << "the number " << digits;
        EXPECT_NEAR(textCentreY, ball.CentreY(), 4.0) << "the letter and the number";
        // Both stand on the ball's white disc, not over its ring.
        const Box text{std::min(l.left, n.left), std::min(l.top, n.top), std::max(l.right, n.right),
            std::max(l.bottom, n.bottom)};
        const Box offDisc = BoxOf(bare, [&](int x, int y) {
            const QColor c = bare.pixelColor(x, y);
            return x >= text.left && x <= text.right && y >= text.top && y <= text.bottom &&
                   std::min({c.red(), c.green(), c.blue()}) < 200;
        });
        EXPECT_TRUE(offDisc.Empty()) << "the text spans " << text.left << "," << text.top << " to " << text.right
                                     << "," << text.bottom << ", over the ring at " << offDisc.left << ","
                                     << offDisc.top << "; the ball's centre is " << ball.CentreX() << ","
                                     << ball.CentreY();
        Form1->balltimer->SetEnabled(false);
    }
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
