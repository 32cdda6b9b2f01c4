// The credits-used-up window shows the picture that comes with the program at its top left.
#include "../game/clientfixture.h"

#include "dialogs/thanksmsg.h"

#include <QImage>
#include <QWidget>

namespace {
// Adds nothing to ClientFixture; the dir, Start, marketdialog, ShippedFile and Boxes used below
// all come from it.
class CreditsPicture : public ClientFixture {};
}

TEST_F(CreditsPicture, TheShippedPictureFillsTheTopLeftCorner)
{
    // The picture is written before Start because the window takes its picture while starting up;
    // the second test, which skips this, gets an empty picture.
    dir.Write(kThanksPicture, ShippedFile(kThanksPicture));
    Start();
    TImage* image = marketdialog->Image1;
    ASSERT_FALSE(image->Picture.Empty());
    EXPECT_EQ(image->Picture.Width(), 64);
    EXPECT_EQ(image->Picture.Height(), 64);
    EXPECT_EQ(image->Left(), 8);
    EXPECT_EQ(image->Top(), 8);
    marketdialog->Show();
    // Both images are turned into ARGB32 so that pixel() gives QRgb values that can be compared
    // directly, whatever format each was stored in.
    const QImage picture = image->Picture.CurrentFrame().convertToFormat(QImage::Format_ARGB32);
    const QImage shot = marketdialog->Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // This is the picture's top-left corner in the window's coordinates, so picture pixel (x,y) is
    // compared with shot pixel at+(x,y).
    const QPoint at = image->Widget()->mapTo(marketdialog->Widget(), QPoint(0, 0));
    // The opaque pixels of the picture are the window's; it is no flat patch.
    int opaque = 0;
    QRgb first = 0;
    bool varied = false;
    // Samples every third pixel, 0 to 63: 22 columns by 22 rows, 484 samples, of which more than
    // 300 must be opaque.
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) != 255)
                continue;
            // The first opaque sample is the reference; varied turns true once any later opaque
            // sample differs from it.
            if (opaque++ == 0)
                first = p;
            varied = varied || p != first;
            EXPECT_EQ(shot.pixel(at + QPoint(x, y)), p) << x << "," << y;
        }
    EXPECT_GT(opaque, 300);
    EXPECT_TRUE(varied);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CreditsPicture, WithoutTheFileTheCornerStaysEmptyAndNothingIsSaid)
{
    Start();
    EXPECT_TRUE(marketdialog->Image1->Picture.Empty());
    EXPECT_TRUE(Boxes().empty());
    marketdialog->Show();
    EXPECT_TRUE(marketdialog->Visible());
}
