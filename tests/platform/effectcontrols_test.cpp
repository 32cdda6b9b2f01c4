// The effect controls, the colour dialog and the bevel on real widgets.
#include "core/application.h"
#include "core/exceptions.h"
#include "tempdir.h"
#include "ui/colordialog.h"
#include "ui/epimage.h"
#include "ui/eplabel.h"
#include "ui/eproundbtn.h"
#include "ui/forms.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// Grabs the widget into a pixmap and converts it to RGB32, so each pixel() reads as an opaque
// 0xffRRGGBB value that compares directly with qRgb().
QImage Render(TControl& c) { return c.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A 3 x 2 bitmap whose six pixels all differ, so a wrongly placed tile shows.
void WriteTile(const String& path)
{
    QImage tile(3, 2, QImage::Format_RGB32);
    const QRgb px[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                        qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
    // The index y * 3 + x walks the row-major table; for example (2, 1) takes px[5], the magenta
    // one.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.setPixel(x, y, px[y * 3 + x]);
    // A failing ASSERT here returns only from this helper, not from the test that called it.
    ASSERT_TRUE(tile.save(QString::fromStdString(path), "BMP"));
}

TEST(TepImage, WallStyleTilesThePictureOverTheWholeControl)
{
    ScopedTempDir dir;
    WriteTile(dir.File("tile.bmp"));
    TForm form;
    TepImage img(&form);
    img.SetBounds(0, 0, 10, 7);
    img.SetWall(true);
    img.LoadFromFile("tile.bmp");
    QImage out = Render(img);
    ASSERT_EQ(out.size(), QSize(10, 7));
    QImage tile(QString::fromStdString(dir.File("tile.bmp")));
    // The tiles start at the control's origin with no offset: for example out (7, 5) must equal
    // tile (7 % 3, 5 % 2) = (1, 1).
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(out.pixel(x, y), tile.pixel(x % 3, y % 2)) << "at " << x << "," << y;
}

TEST(TepImage, WithoutWallStyleThePictureIsDrawnOnce)
{
    ScopedTempDir dir;
    WriteTile(dir.File("tile.bmp"));
    TForm form;
    TepImage img(&form);
    img.SetBounds(0, 0, 10, 7);
    img.LoadFromFile("tile.bmp");
    QImage out = Render(img);
    QImage tile(QString::fromStdString(dir.File("tile.bmp")));
    EXPECT_EQ(out.pixel(1, 1), tile.pixel(1, 1));
    // A second copy would start at x = 3, putting tile (1, 1) at (4, 1); without wall style that
    // pixel must differ.
    EXPECT_NE(out.pixel(4, 1), tile.pixel(1, 1));   // no second copy beside the first
}

TEST(TepImage, MissingOrBadBitmapRaisesAndKeepsTheOldPicture)
{
    ScopedTempDir dir;
    WriteTile(dir.File("tile.bmp"));
    dir.Write("broken.bmp", "BM this is no bitmap");
    TForm form;
    TepImage img(&form);
    img.SetWall(true);
    // The good load comes first, so the width check below shows that neither failing load replaced
    // the 3-pixel-wide picture.
    img.LoadFromFile("tile.bmp");
    // A missing file raises the file-open error, and content that is not a bitmap raises the
    // graphic error.
    EXPECT_THROW(img.LoadFromFile("skins\\nothere.bmp"), EFOpenError);
    EXPECT_THROW(img.LoadFromFile("broken.bmp"), EInvalidGraphic);
    EXPECT_EQ(img.Picture.Width(), 3);
}

TEST(TepEfRndBtn, ClickPlaysTheSoundThenRunsTheHandler)
{
    struct Case {
        const char* name;
        bool enabled;
        bool soundBound;
        String sound;
        const char* expected;
    } cases[] = {
        {"enabled", true, true, "click.wav", "sound:click.wav,click,"},
        {"no sound name", true, true, "", "click,"},
        {"no player", true, false, "click.wav", "click,"},
        {"disabled", false, true, "click.wav", ""},
    };
    // Each case gets a fresh form and button, so no handler or log carries over. Each expected
    // string also gives the order, with the sound entry before the click.
    for (const Case& c : cases) {
        TForm form;
        TepEfRndBtn b(&form);
        std::string log;
        b.ClickSound = c.sound;
        // Left unbound, OnClickSound stays empty, and the click must still run without it.
        if (c.soundBound)
            b.OnClickSound = [&](TObject* s, const String& f) {
                EXPECT_EQ(s, &b);
                log += "sound:" + f + ",";
            };
        b.OnClick = [&](TObject*) { log += "click,"; };
        // When disabled, neither the sound handler nor OnClick runs, which leaves the log empty.
        b.SetEnabled(c.enabled);
        b.Click();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(TepEfRndBtn, FailingSoundStillClicks)
{
    // Clearing the messages first means LastError can only hold what this click reported.
    App().ClearMessages();
    TForm form;
    TepEfRndBtn b(&form);
    bool clicked = false;
    b.ClickSound = "click.wav";
    // The sound handler throws, and Click must record its message yet still reach OnClick.
    b.OnClickSound = [](TObject*, const String&) { throw EFOpenError("no sound"); };
    b.OnClick = [&](TObject*) { clicked = true; };
    b.Click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(App().LastError(), "no sound");
}

TEST(TepEfRndBtn, FaceHasTheButtonColourAndRoundCorners)
{
    TForm form;
    TepEfRndBtn b(&form);
    b.SetBounds(0, 0, 40, 40);
    b.SetColor(clTeal);
    QImage out = Render(b);
    // The point (20, 12) lies well inside the face, while (0, 0) falls outside the rounded corner,
    // so the two must differ.
    QColor centre = QColor(out.pixel(20, 12));
    EXPECT_GT(centre.green(), centre.red() + 40);   // teal: green and blue, no red
    EXPECT_GT(centre.blue(), centre.red() + 40);
    QColor corner = QColor(out.pixel(0, 0));
    EXPECT_NE(corner.rgb(), centre.rgb());
}

// A disabled button keeps a caption that can be read on every face colour of the skins, the grey
// of disabled text among them: its caption stands out in brightness from its face.
TEST(TepEfRndBtn, ADisabledButtonsCaptionCanBeRead)
{
    TForm form;
    for (TColor face : {clTeal, clMaroon, clRed, clSilver, clNavy, clOlive}) {
        SCOPED_TRACE(face);
        TepEfRndBtn b(&form);
        b.SetBounds(0, 0, 72, 22);
        b.SetColor(face);
        b.SetFontSize(10);
        b.SetEnabled(false);
        // The captionless render serves as the reference: a pixel counts when its grey level moves
        // by more than 60, and at least 15 such pixels must appear.
        const QImage blank = Render(b);
        b.SetCaption("Buy");
        const QImage shown = Render(b);
        int standingOut = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                standingOut += std::abs(qGray(shown.pixel(x, y)) - qGray(blank.pixel(x, y))) > 60;
        EXPECT_GE(standingOut, 15);
    }
}

TEST(TepLabel, DrawsTextWithBothOutlinesOnItsGround)
{
    TForm form;
    TepLabel l(&form);
    l.SetBounds(0, 0, 150, 30);
    l.SetColor(clRed);
    TFont f;
    f.Name = "Arial";
    f.Size = 16;
    f.Style = fsBold;
    f.Color = clBlue;
    l.SetFont(f);
    l.SetOutline(clWhite, clBlack);
    l.SetAlignment(taCenter);
    l.SetCaption("WWW");
    QImage out = Render(l);
    // Antialiasing leaves only some pixels at the pure colours, so each count only has to be above
    // zero.
    int blue = 0, white = 0, black = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb p = out.pixel(x, y);
            blue += p == qRgb(0, 0, 255);
            white += p == qRgb(255, 255, 255);
            black += p == qRgb(0, 0, 0);
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
    // The centred text never reaches the corners, so both corners keep the red ground.
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(149, 29), qRgb(255, 0, 0));
}

TEST(TColorDialog, AnswererChoosesOrCancels)
{
    struct Case {
        const char* name;
        bool confirm;
        TColor answer;
        bool expectedResult;
        TColor expectedColor;
    } cases[] = {
        {"confirmed", true, clGreen, true, clGreen},
        {"cancelled", false, clGreen, false, clNavy},
        {"system colour resolved", true, clBtnFace, true, 0xC0C0C0},
    };
    // Every case starts from navy, and the answerer must see navy. A cancel leaves navy in place,
    // and clBtnFace is stored resolved, as 0xC0C0C0.
    for (const Case& c : cases) {
        TColorDialog d;
        d.Color = clNavy;
        TColor seen = 0;
        TColorDialog::SetAnswerer([&](const TColorDialog& dlg, TColor& chosen) {
            seen = dlg.Color;
            chosen = c.answer;
            return c.confirm;
        });
        // ExecuteCount goes up on every Execute, cancelled ones too.
        int before = TColorDialog::ExecuteCount();
        EXPECT_EQ(d.Execute(), c.expectedResult) << c.name;
        EXPECT_EQ(d.Color, c.expectedColor) << c.name;
        EXPECT_EQ(seen, clNavy) << c.name;
        EXPECT_EQ(TColorDialog::ExecuteCount(), before + 1);
    }
    // Resetting the answerer here matters because the next test asserts that none is set.
    TColorDialog::SetAnswerer(nullptr);
}

TEST(TColorDialog, UnansweredInTestsCountsAsCancelled)
{
    ASSERT_FALSE(TColorDialog::HasAnswerer());
    // With no dialog answerer set, the application's own answerer is what keeps Execute from
    // waiting on a real dialog.
    ASSERT_TRUE(App().HasAnswerer());
    TColorDialog d;
    d.Color = clOlive;
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Color, clOlive);
}

TEST(TColorDialog, StartsFromTheColourItLastReturned)
{
    // Trace: a new dialog starts at black, returns red, then starts at red and returns lime, then
    // starts at lime and is cancelled with white. The fourth run starts at lime again, because the
    // cancel kept it.
    TColorDialog d;
    std::vector<TColor> starts;
    TColor next = clRed;
    TColorDialog::SetAnswerer([&](const TColorDialog& dlg, TColor& chosen) {
        starts.push_back(dlg.Color);
        chosen = next;
        return next != clWhite;
    });
    d.Execute();
    next = clLime;
    d.Execute();
    next = clWhite;   // cancelled
    d.Execute();
    d.Execute();
    TColorDialog::SetAnswerer(nullptr);
    EXPECT_EQ(starts, (std::vector<TColor>{clBlack, clRed, clLime, clLime}));
}

}
