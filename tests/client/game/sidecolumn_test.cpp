// The side column's skin: the main window rendered offscreen in the sales and game layouts,
// reached through real host lines, shows the skin's top bitmap behind the side controls.
#include "cardhost.h"
#include "hostlines.h"

#include "ui/epimage.h"
#include "ui/eproundbtn.h"

#include <QImage>
#include <QWidget>
#include <filesystem>

namespace {
namespace fs = std::filesystem;


class SideColumn : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        fs::copy(fs::path(ShippedFolder()) / "skins", fs::path(dir.Path()) / "skins",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void ChooseSkin(const String& item)
    {
        for (TMenuItem* m : f->Skins1->Items())
            if (m->Name == item)
                m->Click();
        ASSERT_EQ(App().LastError(), "");
    }
    void ToSales()
    {
        LogInWithSlots();
        ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
        wait.SendLine("PPLACKBUY1");
        ASSERT_TRUE(WaitFor([&] { return game.Accepted() == 1; }));
        PumpEventsFor(20);
        game.SendLine(hostlines::Status("000001", 60));
        ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    }
    void ToGame()
    {
        f->tbimage->Click();
        EXPECT_EQ(NextRequest().substr(0, 6), "PPL!B7");
        Answer(hostlines::BuyOk("000001.00000.00001", Faces(4), "1000"));
        ASSERT_TRUE(f->CardBought);
        game.SendLine(hostlines::Start("000001", hostlines::Codes({1, 2, 3, 4, 5}), "4", "5"));
        ASSERT_TRUE(WaitFor([&] { return f->GameRunning; }));
    }
    // Every tenth pixel of the side controls' panel that no visible control covers, in the
    // rendered window, against the skin bitmap tiled from the side column's top left corner.
    // Returns how many pixels were compared.
    int ExpectSkinBehindSideControls(const String& top)
    {
        EXPECT_TRUE(f->Panel18->Visible());
        QImage tile(QString::fromStdString(LocalPath(dir.Path() + "/skins/" + top + ".bmp")));
        EXPECT_FALSE(tile.isNull());
        tile = tile.convertToFormat(QImage::Format_RGB32);
        const QImage shot = f->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget* panel = f->Panel18->Widget();
        const QPoint origin = f->SidePanel->Widget()->mapTo(f->Widget(), QPoint(0, 0));
        int compared = 0, wrong = 0;
        for (int y = 0; y < panel->height(); y += 10)
            for (int x = 0; x < panel->width(); x += 10) {
                bool covered = false;
                for (QObject* o : panel->children()) {
                    auto* w = qobject_cast<QWidget*>(o);
                    covered = covered || (w && w->isVisibleTo(panel) && w->geometry().contains(x, y));
                }
                if (covered)
                    continue;
                const QPoint at = panel->mapTo(f->Widget(), QPoint(x, y));
                const QPoint inTile((at.x() - origin.x()) % tile.width(), (at.y() - origin.y()) % tile.height());
                ++compared;
                if (shot.pixel(at) != tile.pixel(inTile) && ++wrong <= 5)
                    ADD_FAILURE() << top << ": at " << x << "," << y << " of the side controls the window shows "
                                  << std::hex << shot.pixel(at) << ", the skin " << tile.pixel(inTile);
            }
        return compared;
    }
};
}

TEST_F(SideColumn, TheSkinShowsBehindTheSideControlsInTheSalesAndGameLayouts)
{
    f->Widget()->resize(800, 600);
    ChooseSkin("Walls1");
    ToSales();
    ASSERT_FALSE(f->GameRunning);
    EXPECT_GT(ExpectSkinBehindSideControls("wall"), 100);
    // Another skin chosen during sales shows at once.
    ChooseSkin("si1");
    EXPECT_GT(ExpectSkinBehindSideControls("bump2"), 100);
    ToGame();
    EXPECT_TRUE(f->button4->Visible());
    EXPECT_GT(ExpectSkinBehindSideControls("bump2"), 100);
    ChooseSkin("Linen1");
    EXPECT_GT(ExpectSkinBehindSideControls("Linnen"), 100);
}
