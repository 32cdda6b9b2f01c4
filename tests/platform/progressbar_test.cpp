// The progress bar, drawn as the common control: sunken edge, highlight blocks for the position.
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
QImage Render(TControl& c) { return c.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The rightmost column of the bar's inner area that shows the highlight colour, or -1.
int LastBlockColumn(const QImage& img)
{
    const QRgb highlight = ToQColor(clHighlight).rgb();
    int last = -1;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, img.height() / 2) == highlight)
            last = x;
    return last;
}
}

TEST(TProgressBar, BlocksCoverThePositionsShareOfTheBar)
{
    TForm form;
    TProgressBar bar(&form);
    bar.SetBounds(0, 0, 102, 12);   // 100 pixels inside the edge
    bar.SetRange(0, 100);
    struct Case {
        int position;
        int filled;
    } cases[] = {{0, 0}, {1, 1}, {37, 37}, {100, 100}, {250, 100}, {-5, 0}};
    for (const Case& c : cases) {
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.FilledWidth(), c.filled) << c.position;
        QImage img = Render(bar);
        if (c.filled == 0)
            EXPECT_EQ(LastBlockColumn(img), -1) << c.position;
        else
            EXPECT_LE(LastBlockColumn(img), c.filled) << c.position;   // blocks end inside the share
    }
    // A full bar reaches the edge (the last block may be cut short, not left out).
    bar.SetPosition(100);
    EXPECT_GE(LastBlockColumn(Render(bar)), 95);
    EXPECT_EQ(QColor(Render(bar).pixel(0, 0)), ToQColor(clBtnShadow));   // sunken: dark top left
}

TEST(TProgressBar, PositionStaysInsideTheRange)
{
    TForm form;
    TProgressBar bar(&form);
    bar.SetBounds(0, 0, 52, 10);
    bar.SetPosition(80);
    bar.SetRange(10, 50);   // the old position is brought inside the new range
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(bar.FilledWidth(), 50);
    bar.SetPosition(0);
    EXPECT_EQ(bar.Position(), 10);
    EXPECT_EQ(bar.FilledWidth(), 0);
    bar.SetRange(5, 5);   // an empty range draws nothing and does not divide by zero
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_EQ(bar.FilledWidth(), 0);
}
