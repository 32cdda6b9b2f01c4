// The twelve windows of a run: all created, only the main window and the login dialog shown,
// the login dialog on top.
#include "clientfixture.h"
#include "dialogs/about.h"
#include "dialogs/aliaschg.h"
#include "dialogs/badcomms.h"
#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"
#include "dialogs/gifdown.h"
#include "dialogs/thanksmsg.h"
#include "dialogs/welcome.h"
#include "dialogs/winnersbox.h"
#include "giffile.h"
#include "media/picture.h"

#include <QImage>
#include <QWidget>

using Windows = ClientFixture;

TEST_F(Windows, TwelveCreatedTwoShown)
{
    Start();
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(logindialog, nullptr);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(logindialog->Visible());
    EXPECT_EQ(logindialog->FormStyle(), fsStayOnTop);
    EXPECT_EQ(logindialog->Left(), 63);
    EXPECT_EQ(logindialog->Top(), 137);
    TForm* hidden[] = {AboutDialog, marketdialog, Form2, AliasConfirm, gifdownload, getcset, getbings,
        winners, getaset, Form3};
    for (TForm* f : hidden) {
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->Visible()) << f->Name;
    }
    // The login dialog offers what the settings file remembered.
    EXPECT_EQ(logindialog->Edit3->Text(), Form1->WebServer);
    EXPECT_FALSE(logindialog->Edit3->Visible());
    EXPECT_EQ(logindialog->Edit2->PasswordChar(), '*');
    EXPECT_TRUE(logindialog->Button1->Default());
}

TEST_F(Windows, LoginDialogTextsWithAndWithoutLanguageFile)
{
    Start();
    EXPECT_EQ(logindialog->Caption(), "-");
    EXPECT_EQ(logindialog->Button1->Caption(), "-");
    DestroyClientWindows();
    LoadTextsFrom("200 Bingo Login\r\n201 Remember my Password.\r\n205 Connect\r\n206 Cancel\r\n");
    Start();
    EXPECT_EQ(logindialog->Caption(), "Bingo Login");
    EXPECT_EQ(logindialog->Label4->Caption(), "Remember my Password.");
    EXPECT_EQ(logindialog->Button1->Caption(), "Connect");
    EXPECT_EQ(logindialog->Button2->Caption(), "Cancel");
    EXPECT_EQ(logindialog->Label3->Caption(), "-");
}

TEST_F(Windows, PicturesOfWhatIsNotOnTheScreenAreDecodedWhenShown)
{
    // Sizes of their own, so that no picture decoded before stands in for them.
    dir.Write("machine.gif", GifFile(83, 91, {GifPlainFrame(83, 91, 0, 0, -1, 1)}).toStdString());
    dir.Write("thanks.gif", GifFile(61, 59, {GifPlainFrame(61, 59, 0, 0, -1, 1)}).toStdString());
    Start();
    // The ball machine's panel is hidden until a game: its picture is decoded when asked for.
    int64_t before = PicturesDecoded();
    EXPECT_EQ(Form1->machineimage->Picture.Width(), 83);
    EXPECT_EQ(PicturesDecoded(), before + 1);
    // The thanks window is hidden until the credits are used up: drawing it decodes its picture.
    before = PicturesDecoded();
    const QImage shot = marketdialog->Widget()->grab().toImage();
    EXPECT_EQ(PicturesDecoded(), before + 1);
    EXPECT_EQ(marketdialog->Image1->Picture.Width(), 61);
    EXPECT_EQ(marketdialog->Image1->Picture.Height(), 59);
    EXPECT_EQ(PicturesDecoded(), before + 1);
    // Drawn where it stands (8, 8): white, the colour of the frame's pixels.
    EXPECT_EQ(QColor(shot.pixel(8 + 30, 8 + 30)), QColor(Qt::white));
    EXPECT_TRUE(Boxes().empty());
}
