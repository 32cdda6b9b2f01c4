// Skins from the shipped skins folder, the site's page from the menu and the advertising space,
// and the small menu handlers (Quit, About, the hide notice).
#include "clientfixture.h"
#include "dialogs/about.h"
#include "httpresponder.h"
#include "os/shell.h"
#include "ui/epimage.h"
#include "ui/eproundbtn.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// The skins folder as it ships beside the program.
fs::path ShippedSkins()
{
    // The shipped copy, read straight from the data folder; SetUp copies it into each test's
    // folder, and ShippedPicturesAreDistinctAndSmall reads it here, so a test that damages its own
    // copy never touches this one.
    return fs::path(PL_DATA_DIR) / "skins";
}

// Every picture is brought to one format before == compares it, so a bitmap and the frame that
// shows it count as equal when their pixels match, whatever format each was decoded to.
QImage Argb(const QImage& img) { return img.convertToFormat(QImage::Format_ARGB32); }

// One row per skin: item is the menu item's Name, top and back are bitmap stems for TopFrames and
// BackFrames, arrow is the stem the arrow GIFs add "1.gif" and "2.gif" to, and color is what every
// round button must take.
struct SkinRow {
    const char* item;
    const char* top;
    const char* back;
    const char* arrow;
    // Written as a number; Woody1's 0x000080 and Walls1's 0x008080 are the values other tests here
    // expect as clMaroon and clOlive.
    TColor color;
};

// The Skins menu, in its order.
const SkinRow kSkins[] = {
    {"logo1", "default", "logo", "maroonarrow", 0x000080},
    {"Woody1", "planks", "planks", "maroonarrow", 0x000080},
    {"Blue1", "blue", "splash1", "tealarrow", 0x808000},
    {"Green1", "green", "green6", "redarrow", 0x0000FF},
    {"Classic1", "black", "black", "tealarrow", 0x808000},
    {"Neon1", "skish", "sidewalk", "silverarrow", 0xC0C0C0},
    {"Stucco1", "blue", "stucco", "tealarrow", 0x808000},
    {"Linen1", "Linnen", "Linnen", "navyarrow", 0x800000},
    {"Pinky1", "Reflect", "Reflect", "redarrow", 0x0000FF},
    {"Walls1", "wall", "wall", "olivearrow", 0x008080},
    {"Water1", "water", "water", "Silverarrow", 0xC0C0C0},
    {"si1", "bump2", "corn", "greenarrow", 0x008000},
};

// Each test gets a whole copy of the shipped skins in its program folder, and the client's shell
// requests are collected in opened.
class Skins : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Must come before Start, as the client loads its skins from the program folder; without
        // overwrite the copy throws if skins already exists, which is why the bad-file test
        // removes the folder before copying again.
        fs::copy(ShippedSkins(), fs::path(dir.Path()) / "skins", fs::copy_options::recursive);
        // The lambda returns true for every request and only appends it to opened, which the
        // SitePage tests read.
        shell::SetRecorder([this](const shell::Request& r) {
            opened.push_back(r);
            return true;
        });
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, as the recorder captures this and must not outlive the
        // fixture.
        shell::SetRecorder(nullptr);
        ClientFixture::TearDown();
    }

    // Finds the item by Name; when none matches, it records a failure and returns nullptr.
    TMenuItem* SkinItem(const String& name)
    {
        for (TMenuItem* m : Form1->Skins1->Items())
            if (m->Name == name)
                return m;
        ADD_FAILURE() << "no skin item " << name;
        return nullptr;
    }
    std::vector<TepImage*> TopFrames() { return {Form1->TopPanel, Form1->SidePanel, Form1->BottomPanel}; }
    std::vector<TepImage*> BackFrames()
    {
        return {Form1->GridBackground, Form1->GameBackground, Form1->BingoBackground};
    }
    // The eight pictures of a skin, in the order they are loaded.
    std::vector<TImage*> SkinPictures()
    {
        // The order matters: in BadFileStopsAtThatFileWithTheErrorShown, changed counts how many
        // entries from the front of this list take the new skin.
        return {Form1->TopPanel, Form1->SidePanel, Form1->BottomPanel, Form1->GridBackground,
            Form1->GameBackground, Form1->BingoBackground, Form1->LeftCard, Form1->RightCard};
    }
    std::vector<TepEfRndBtn*> RoundButtons()
    {
        return {Form1->button4, Form1->tbimage, Form1->s1image, Form1->s2image, Form1->s3image, Form1->s4image};
    }
    // The picture a skin file holds, read straight from the program folder's skins.
    QImage SkinFile(const String& name)
    {
        // Read from the test's own copy, so a file that was removed or damaged there shows up as a
        // null image and fails the test.
        QImage img(QString::fromStdString(LocalPath(dir.Path() + "/skins/" + name)));
        EXPECT_FALSE(img.isNull()) << name;
        return Argb(img);
    }
    void ExpectSkin(const String& top, const String& back, const String& arrow, TColor color)
    {
        // Each bitmap is loaded once and compared against all three frames of its group.
        const QImage topImg = SkinFile(top + ".bmp"), backImg = SkinFile(back + ".bmp");
        for (TepImage* f : TopFrames()) {
            // The frames keep the relative name with a backslash, e.g. "skins\\wall.bmp" for
            // Walls1.
            EXPECT_EQ(f->Picture.FileName(), "skins\\" + top + ".bmp") << f->Name;
            // Wall() must hold on every frame; FramesTileTheirBitmapFromTheTopLeftCorner checks
            // what the rendered frames show.
            EXPECT_TRUE(f->Wall()) << f->Name;
            EXPECT_TRUE(Argb(f->Picture.CurrentFrame()) == topImg) << f->Name;
        }
        for (TepImage* f : BackFrames()) {
            EXPECT_EQ(f->Picture.FileName(), "skins\\" + back + ".bmp") << f->Name;
            EXPECT_TRUE(f->Wall()) << f->Name;
            EXPECT_TRUE(Argb(f->Picture.CurrentFrame()) == backImg) << f->Name;
        }
        // For Blue1 this means tealarrow1.gif on the left card and tealarrow2.gif on the right.
        EXPECT_EQ(Form1->LeftCard->Picture.FileName(), "skins\\" + arrow + "1.gif");
        EXPECT_TRUE(Argb(Form1->LeftCard->Picture.CurrentFrame()) == SkinFile(arrow + "1.gif"));
        EXPECT_EQ(Form1->RightCard->Picture.FileName(), "skins\\" + arrow + "2.gif");
        EXPECT_TRUE(Argb(Form1->RightCard->Picture.CurrentFrame()) == SkinFile(arrow + "2.gif"));
        for (TepEfRndBtn* b : RoundButtons())
            EXPECT_EQ(b->Color(), color) << b->Name;
    }

    std::vector<shell::Request> opened;
};
class SitePage : public Skins {};
class MainMenu : public Skins {};
}

TEST_F(Skins, EveryMenuItemAppliesItsBitmapsArrowsAndColour)
{
    Start();
    const auto& items = Form1->Skins1->Items();
    // Asserted first, so kSkins[i] below is never read past its end.
    ASSERT_EQ(items.size(), std::size(kSkins));
    for (size_t i = 0; i < items.size(); ++i) {
        const SkinRow& row = kSkins[i];
        SCOPED_TRACE(row.item);
        EXPECT_EQ(items[i]->Name, row.item);
        items[i]->Click();
        EXPECT_EQ(App().LastError(), "");
        ExpectSkin(row.top, row.back, row.arrow, row.color);
    }
    // A whole skin change shows no box, for any of the twelve.
    EXPECT_TRUE(Boxes().empty());
}

// Every picture of the shipped skins differs from the others, so no skin looks like another by
// accident of a copied file.
TEST_F(Skins, ShippedPicturesAreDistinctAndSmall)
{
    // Each new picture is compared with all earlier ones, so n files take n(n-1)/2 comparisons.
    std::map<std::string, QImage> seen;
    for (const auto& e : fs::directory_iterator(ShippedSkins())) {
        const std::string name = e.path().filename().string();
        QImage img(QString::fromStdString(e.path().string()));
        ASSERT_FALSE(img.isNull()) << name;
        // A cap of 40000 bytes per shipped file.
        EXPECT_LE(fs::file_size(e.path()), 40000u) << name;
        for (const auto& [other, o] : seen)
            EXPECT_FALSE(Argb(o) == Argb(img)) << name << " looks like " << other;
        seen[name] = img;
    }
}

TEST_F(Skins, FramesTileTheirBitmapFromTheTopLeftCorner)
{
    Start();
    SkinItem("Walls1")->Click();
    // Lets the frames repaint with the new skin before they are grabbed.
    QApplication::processEvents();
    const QImage tile = SkinFile("wall.bmp");
    for (TepImage* f : {Form1->TopPanel, Form1->GameBackground}) {
        SCOPED_TRACE(f->Name);
        const QImage shot = Argb(f->Widget()->grab().toImage());
        // At least two tiles wide, so the sampled x values cross the first seam: with a tile 64
        // wide, x 63 reads tile column 63, x 64 reads column 0 and x 71 column 7.
        ASSERT_GT(shot.width(), 2 * tile.width());
        ASSERT_GT(shot.height(), tile.height() / 2);
        for (int x : {0, 5, tile.width() - 1, tile.width(), tile.width() + 7, shot.width() - 1})
            for (int y : {0, 3, shot.height() - 1})
                EXPECT_EQ(shot.pixel(x, y), tile.pixel(x % tile.width(), y % tile.height()))
                    << x << "," << y;
    }
}

// Water1 names "Silverarrow" and Neon1 "silverarrow"; since no two shipped files may be equal,
// matching images mean both spellings lead to one file.
TEST_F(Skins, WaterAndNeonShareTheSilverArrows)
{
    Start();
    SkinItem("Neon1")->Click();
    const QImage left = Argb(Form1->LeftCard->Picture.CurrentFrame());
    const QImage right = Argb(Form1->RightCard->Picture.CurrentFrame());
    SkinItem("Water1")->Click();
    EXPECT_EQ(App().LastError(), "");
    EXPECT_EQ(Form1->LeftCard->Picture.FileName(), "skins\\Silverarrow1.gif");
    EXPECT_TRUE(Argb(Form1->LeftCard->Picture.CurrentFrame()) == left);
    EXPECT_TRUE(Argb(Form1->RightCard->Picture.CurrentFrame()) == right);
    // The two cards must still differ, so matching left to left cannot pass by the cards being one
    // picture.
    EXPECT_FALSE(left == right);
}

// A skin file that is missing or no picture stops the skin at that file: the pictures loaded
// before it are the new skin's, the later ones and the button colour stay the old skin's.
TEST_F(Skins, BadFileStopsAtThatFileWithTheErrorShown)
{
    struct Case {
        const char* file;
        bool missing;   // else damaged
        // How many of SkinPictures take Neon1's file before the bad one: skish.bmp is first, so 0;
        // sidewalk.bmp follows the three top frames, so 3; silverarrow2.gif is last, so 7.
        size_t changed;
    } cases[] = {
        {"skish.bmp", true, 0},
        {"sidewalk.bmp", true, 3},
        {"sidewalk.bmp", false, 3},
        {"silverarrow1.gif", true, 6},
        {"silverarrow2.gif", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.missing ? " missing" : " damaged"));
        // Every case starts from a whole set, as the previous case removed or damaged a file.
        fs::remove_all(fs::path(dir.Path()) / "skins");
        fs::copy(ShippedSkins(), fs::path(dir.Path()) / "skins", fs::copy_options::recursive);
        if (c.missing)
            fs::remove(fs::path(dir.Path()) / "skins" / c.file);
        else
            dir.Write(String("skins/") + c.file, "BM not a picture");
        Start();
        std::vector<String> before;
        for (TImage* p : SkinPictures())
            before.push_back(p->Picture.FileName());
        SkinItem("Neon1")->Click();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(App().Messages().back().IsError);
        EXPECT_NE(App().LastError().find(c.file), std::string::npos) << App().LastError();
        // Neon1's file for each entry of SkinPictures, in the same order.
        const String neon[] = {"skish.bmp", "skish.bmp", "skish.bmp", "sidewalk.bmp", "sidewalk.bmp",
            "sidewalk.bmp", "silverarrow1.gif", "silverarrow2.gif"};
        std::vector<TImage*> pictures = SkinPictures();
        for (size_t i = 0; i < pictures.size(); ++i) {
            // With changed 3, entries 0 to 2 must name skish.bmp and entries 3 to 7 the names they
            // had before the click.
            const String want = i < c.changed ? "skins\\" + neon[i] : before[i];
            EXPECT_EQ(pictures[i]->Picture.FileName(), want) << pictures[i]->Name;
            // A picture left at the old skin still holds a picture, not an empty one.
            EXPECT_FALSE(pictures[i]->Picture.Empty()) << pictures[i]->Name;
        }
        // The buttons keep teal, the start-up skin's colour, in every case, so a stop at any file
        // leaves the colour unchanged.
        for (TepEfRndBtn* b : RoundButtons())
            EXPECT_EQ(b->Color(), clTeal) << b->Name;
        // The program carries on: a skin whose files are all there applies whole.
        SkinItem("Walls1")->Click();
        ExpectSkin("wall", "wall", "olivearrow", clOlive);
        // Still the one box from Neon1: Walls1 added none.
        EXPECT_EQ(Boxes().size(), 1u);
        DestroyClientWindows();
    }
}

TEST_F(Skins, RestartBringsBackTheStartUpSkin)
{
    Start();
    ExpectSkin("default", "logo", "tealarrow", clTeal);
    SkinItem("Woody1")->Click();
    ExpectSkin("planks", "planks", "maroonarrow", clMaroon);
    DestroyClientWindows();
    Start();
    ExpectSkin("default", "logo", "tealarrow", clTeal);
    // No defaults.cfg is written, so the chosen skin is not kept for the next start.
    EXPECT_FALSE(FileExists(dir.File("defaults.cfg")));
}

// The base address opens whole from the Help menu and from a double click on the advertising
// space; an address that is no web address is refused with a beep.
TEST_F(SitePage, BaseAddressOpensFromBothPlacesOnlyAsAWebAddress)
{
    Start();
    const String longAddress = "https://bingo.example/" + String(90, 'h') + "/help.htm";
    struct Case {
        String address;
        bool opens;
    } cases[] = {
        {"http://bingo.example/", true},
        {"HTTPS://Bingo.Example/help/", true},
        {longAddress, true},
        {"file:///etc/passwd", false},
        {"", false},
        {"bingo.example/help.htm", false},
        {"javascript:alert(1)", false},
        {"http://bingo.example/a b", false},
    };
    ASSERT_TRUE(Form1->adspace1->Showing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        Form1->AdminUrl = c.address;
        // Each refused address must add exactly two beeps, one for the menu and one for the double
        // click.
        const int beeps = App().BeepCount();
        Form1->OnlineHelp1->Click();
        // (20, 20) falls inside the advertising space, which was asserted to be showing.
        QTest::mouseDClick(Form1->adspace1->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
        if (c.opens) {
            // Two requests, one from the menu and one from the double click, each with the address
            // unchanged as its only argument.
            ASSERT_EQ(opened.size(), 2u);
            for (const shell::Request& r : opened) {
                EXPECT_EQ(r.Program, shell::Opener());
                EXPECT_EQ(r.Args, std::vector<String>{c.address});
            }
            EXPECT_EQ(App().BeepCount(), beeps);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(App().BeepCount() - beeps, 2);
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SitePage, HelpAfterWebLoginOpensTheAddressOfTheReply)
{
    HttpResponder http;
    http.Route("/divozerev/kvplay466.asp", {200, "adminurl:http://site.example/players/% files:f.example%"});
    Start();
    Form1->WebServer = http.HostPort();
    Form1->UserName = "amy";
    Form1->Password = "pw";
    logindialog->AutoLogin();
    ASSERT_EQ(Form1->AdminUrl, "http://site.example/players/");
    // The Help item's caption follows the address from the reply.
    EXPECT_EQ(Form1->OnlineHelp1->Caption(), Form1->AdminUrl);
    opened.clear();
    Form1->OnlineHelp1->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Args, std::vector<String>{"http://site.example/players/"});
}

TEST_F(MainMenu, AboutShowsTheAboutBoxWithoutBlocking)
{
    Start();
    ASSERT_NE(AboutDialog, nullptr);
    EXPECT_FALSE(AboutDialog->Visible());
    Form1->About2->Click();
    // Click has returned while the dialog is visible, so it does not block the main window.
    EXPECT_TRUE(AboutDialog->Visible());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Boxes().empty());
}

// The "hide" notice is for the window hidden while the program runs; ending the program, by
// Quit or by closing the window, shows no box.
TEST_F(MainMenu, HideNoticeOnlyWhileTheProgramRuns)
{
    Start();
    Form1->Hide();
    EXPECT_EQ(Boxes(), std::vector<String>{"hide"});
    Form1->Show();

    // Cleared so that only boxes from the close are counted.
    App().ClearMessages();
    Form1->Widget()->close();   // the window's close button
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Form1->Visible());
    // Closing the window ends the program as Quit does.
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainMenu, QuitEndsTheProgramWithoutAQuestion)
{
    Start();
    Form1->Quit1->Click();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(Boxes().empty());
    // The windows go with the end of the message loop; hiding on the way out asks nothing.
    Form1->Hide();
    EXPECT_TRUE(Boxes().empty());
}
