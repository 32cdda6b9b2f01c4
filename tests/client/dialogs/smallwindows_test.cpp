// The small windows' frames, places and looks as stored, and the alias window's page: opened
// whole when it is a web address, the client ending only after it was opened.
#include "dialogs/about.h"
#include "dialogs/aliaschg.h"
#include "dialogs/badcomms.h"
#include "dialogs/thanksmsg.h"
#include "dialogs/winnersbox.h"

#include "core/application.h"
#include "game/mainstate.h"
#include "os/shell.h"
#include "ui/screen.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Joins a form and the main window's state in one object, so the fixture can point the global
// MainState at it and set AdminUrl per case.
struct FakeMain : TForm, MainWindowState {};

class SmallWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the message log so that each test's beep counts and shown messages start from
        // this test alone.
        App().ClearMessages();
        MainState = &main;
        // Replaces the desktop launcher. Each request is recorded in opened, and the call answers
        // with opens, so no real program starts and a test can make the launch fail.
        shell::SetRecorder([this](const shell::Request& r) {
            opened.push_back(r);
            return opens;
        });
    }
    void TearDown() override
    {
        // The recorder captures this and MainState points at a member. Both are cleared before the
        // fixture dies, so a later call cannot reach freed memory.
        shell::SetRecorder(nullptr);
        MainState = nullptr;
    }
    FakeMain main;
    std::vector<shell::Request> opened;
    bool opens = true;   // what the desktop's opener answers
};

TEST_F(SmallWindows, FramesAsStored)
{
    TAboutDialog about;
    Tmarketdialog credits;
    TAliasConfirm alias;
    TForm3 alert;
    Twinners win;
    struct Case {
        const char* name;
        TForm* form;
        int width, height;
        TBorderStyle border;
        TFormStyle style;
        bool centred;
    };
    // Each row gives a window's stored size, frame and style, and whether the window opens centred
    // on the screen's work area.
    const Case cases[] = {
        {"AboutDialog", &about, 336, 208, bsToolWindow, fsStayOnTop, true},
        {"marketdialog", &credits, 348, 305, bsDialog, fsStayOnTop, false},
        {"AliasConfirm", &alias, 453, 184, bsDialog, fsStayOnTop, true},
        {"Form3", &alert, 368, 353, bsSizeable, fsNormal, false},
        {"winners", &win, 349, 272, bsToolWindow, fsStayOnTop, false},
    };
    const TRect area = ScreenWorkArea();
    for (const Case& c : cases) {
        EXPECT_EQ(c.form->Width(), c.width) << c.name;
        EXPECT_EQ(c.form->Height(), c.height) << c.name;
        EXPECT_EQ(c.form->BorderStyle(), c.border) << c.name;
        EXPECT_EQ(c.form->FormStyle(), c.style) << c.name;
        // Centring uses integer halves of the spare room. For example, a work area at Left 0 and
        // 1920 wide with the 336-wide about box gives Left = (1920 - 336) / 2 = 792, and the same
        // rule applies to Top.
        const bool centred = c.form->Left() == area.Left + (area.Width() - c.width) / 2 &&
            c.form->Top() == area.Top + (area.Height() - c.height) / 2;
        EXPECT_EQ(centred, c.centred) << c.name;
    }
    // The winners window keeps its close box; the others' frames have none but the alert's.
    EXPECT_TRUE(win.Widget()->windowFlags() & Qt::WindowCloseButtonHint);
    // Form3, the alert, is left out of this loop, so its close box is neither required nor
    // forbidden.
    for (TForm* f : {static_cast<TForm*>(&about), static_cast<TForm*>(&credits), static_cast<TForm*>(&alias)})
        EXPECT_FALSE(f->Widget()->windowFlags() & Qt::WindowCloseButtonHint) << f->Name;
}

TEST_F(SmallWindows, LooksAsStored)
{
    TAboutDialog about;
    EXPECT_EQ(about.Label1->Font().Color, clBlue);
    EXPECT_EQ(about.Label1->Font().Style, TFontStyles(fsBold));
    EXPECT_EQ(about.Label1->Font().Size, 12);   // 16 pixels
    EXPECT_EQ(about.Label3->Alignment(), taCenter);
    EXPECT_EQ(about.Bevel1->Shape(), bsFrame);
    EXPECT_TRUE(about.OKBtn->Default());
    EXPECT_FALSE(about.Label3->Caption().empty());

    Tmarketdialog credits;
    EXPECT_EQ(credits.Image1->Left(), 8);
    EXPECT_EQ(credits.Image1->Top(), 8);
    EXPECT_EQ(credits.ThankT->Font().Color, clRed);
    EXPECT_EQ(credits.ThankT->Alignment(), taCenter);
    EXPECT_TRUE(credits.OKBtn->Default());

    TAliasConfirm alias;
    EXPECT_EQ(alias.Label2->Font().Color, clBlue);
    EXPECT_EQ(alias.Label2->Font().Size, 14);   // 19 pixels
    EXPECT_EQ(alias.Bevel1->Shape(), bsFrame);
    EXPECT_TRUE(alias.OKBtn->Default());
    EXPECT_TRUE(alias.CancelBtn->Cancel);
    // The bevel frames the labels; the buttons stand below it.
    const TRect frame = alias.Bevel1->BoundsRect();
    for (TControl* l : {static_cast<TControl*>(alias.Label1), static_cast<TControl*>(alias.Label2), static_cast<TControl*>(alias.Label3)}) {
        const TRect r = l->BoundsRect();
        EXPECT_TRUE(r.Left >= frame.Left && r.Top >= frame.Top && r.Right <= frame.Right && r.Bottom <= frame.Bottom) << l->Name;
    }
    EXPECT_GT(alias.OKBtn->Top(), alias.Bevel1->BoundsRect().Bottom);

    Twinners win;
    // Rect(left, top, right, bottom) is compared whole, so a move or a resize of the list fails
    // here.
    EXPECT_EQ(win.ListBox1->BoundsRect(), Rect(30, 45, 200, 138));
    EXPECT_FALSE(win.ListBox1->Border());
    EXPECT_EQ(win.ListBox1->Color(), clWhite);
    EXPECT_EQ(win.ListBox1->Font().Color, clBlue);
    EXPECT_EQ(win.memo2->BoundsRect(), Rect(5, 163, 220, 267));
    EXPECT_EQ(win.wc1->TextStyle(), tsRaised);
    EXPECT_EQ(win.wc1->Alignment(), taCenter);
    EXPECT_EQ(win.wc1->Font().Name, "Arial");
    win.Show();   // the backdrop fills the client area once the window stands
    QApplication::processEvents();
    EXPECT_EQ(win.winbackdrop->BoundsRect(), Rect(0, 0, 349, 272));
}

// Every digit of the payout shows: the letters, with their outline, end inside the label, so its
// last columns keep the window's black.
TEST_F(SmallWindows, TheWinnersPayoutShowsEveryDigit)
{
    Twinners win;
    win.Show();
    for (const char* amount : {"$250.00", "$1250.00", "$5.00"}) {
        SCOPED_TRACE(amount);
        win.payout->SetCaption(amount);
        QApplication::processEvents();
        // grab() renders the label as it stands on screen. Converting to RGB32 makes pixel()
        // comparable with qRgb whatever alpha the grab carried.
        const QImage image = win.payout->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The right-column check below depends on the label being exactly 85 pixels wide, so a
        // different width stops this amount at once.
        ASSERT_EQ(image.width(), 85);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Every row of the last column must stay black. A digit or outline drawn past the
            // label's end would paint it.
            EXPECT_EQ(image.pixel(image.width() - 1, y), qRgb(0, 0, 0)) << "right, row " << y;
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixel(x, y) != qRgb(0, 0, 0);
        }
        // Counts every non-black pixel. More than 200 shows the amount was actually drawn and not
        // just left black.
        EXPECT_GT(painted, 200);   // the amount is there
    }
}

// The page is the base address and "chalform.htm" joined as they stand.
TEST_F(SmallWindows, ChangeMyAliasOpensThePageWholeAndThenEndsTheClient)
{
    struct Case {
        const char* adminUrl;
        const char* page;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/chalform.htm"},
        {"http://games.example/site", "http://games.example/sitechalform.htm"},
        {"https://games.example/a-long-base-address-that-goes-well-beyond-sixty-four-characters/",
            "https://games.example/a-long-base-address-that-goes-well-beyond-sixty-four-characters/chalform.htm"},
    };
    // A fresh dialog for each case, with opened cleared, so each click must produce exactly one
    // request of its own.
    for (const Case& c : cases) {
        opened.clear();
        main.AdminUrl = c.adminUrl;
        TAliasConfirm alias;
        alias.Show();
        // A real mouse click through Qt, so the button's wiring to its handler is tested as well
        // as the handler.
        QTest::mouseClick(alias.OKBtn->Widget(), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1u) << c.adminUrl;
        EXPECT_EQ(opened[0].Program, shell::Opener());
        EXPECT_EQ(opened[0].Args, std::vector<String>{c.page}) << c.adminUrl;
    }
    // Checked once, after all the cases. Ending the client is permanent, so this only shows that
    // the clicks ended it.
    EXPECT_TRUE(App().Terminated());
}

TEST_F(SmallWindows, AnAliasPageThatIsNoWebAddressIsNotOpenedAndTheClientGoesOn)
{
    // Terminating is for good, so this compares with how it stood before.
    const bool wasEnding = App().Terminated();
    // The refused inputs are an empty address, a file URL, a bare path, a script URL and a host
    // containing a space. Each must be refused without any request.
    for (const char* adminUrl : {"", "file:///etc/", "/usr/bin/", "javascript:alert(1)//", "http://a b/"}) {
        opened.clear();
        const int beeps = App().BeepCount();
        main.AdminUrl = adminUrl;
        TAliasConfirm alias;
        alias.Show();
        // Calls the handler directly. The refusal must come from the handler itself, not from the
        // button.
        alias.OKBtnClick(nullptr);
        EXPECT_TRUE(opened.empty()) << adminUrl;
        // Each refusal beeps exactly once and leaves the dialog on screen for another try.
        EXPECT_EQ(App().BeepCount(), beeps + 1) << adminUrl;
        EXPECT_TRUE(alias.Visible()) << adminUrl;
    }
    EXPECT_EQ(App().Terminated(), wasEnding);
}

TEST_F(SmallWindows, AnAliasPageTheDesktopCannotOpenLeavesTheClientRunning)
{
    // The launcher now reports failure. The request is still recorded, which shows the launch was
    // tried, yet the client must not end and must beep once.
    opens = false;
    main.AdminUrl = "http://127.0.0.1/";
    TAliasConfirm alias;
    alias.Show();
    const int beeps = App().BeepCount();
    const bool wasEnding = App().Terminated();
    alias.OKBtnClick(nullptr);
    EXPECT_EQ(App().Terminated(), wasEnding);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_TRUE(alias.Visible());
}
}
