// The card slots of the main window as a display: paging in the sales and the game layout, the
// window and the splitter, the buy controls, the dauber colours, the font sizes and the marker
// cursor.
#include "cardhost.h"

#include "media/mediaplayer.h"
#include "ui/colordialog.h"
#include "ui/eproundbtn.h"
#include "ui/grids.h"

#include "cardslots.h"
#include "game/slotrules.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>

namespace {
class CardSlots : public CardHost {
protected:
    void SetUp() override
    {
        CardHost::SetUp();
        WriteWav(dir.File("sounds/click.wav"), 10);
        f->SoundOn = "TRUE";
        LogInWithSlots();
        OpenSales();
        f->FormResize(f);   // the arrows appear with the first resize
    }
    // The slots of 1..10 that are shown, as "n@left,top".
    std::string Shown() const
    {
        std::string s;
        for (int k = 1; k <= 10; ++k)
            if (f->CardPanels[k]->Visible())
                s += std::to_string(k) + "@" + std::to_string(f->CardPanels[k]->Left()) + "," +
                    std::to_string(f->CardPanels[k]->Top()) + " ";
        return s;
    }
    static int Clicks()
    {
        const auto& h = TMediaPlayer::PlayHistory();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [](const String& s) { return s.find("click.wav") != String::npos; }));
    }
    // The play area made big enough for three columns and two rows of slots.
    void RoomForSix() { f->SetBounds(0, 0, 1000, 800); }
};
}

TEST_F(CardSlots, PagingInTheSalesLayoutStopsAtTheSlotsInPlay)
{
    EXPECT_EQ(Shown(), "1@5,25 ");
    EXPECT_FALSE(f->LeftCard->Visible());
    EXPECT_TRUE(f->RightCard->Visible());
    TMediaPlayer::ClearPlayHistory();
    for (int k = 2; k <= 6; ++k) {
        f->RightCard->Click();
        EXPECT_EQ(f->CurrentCard, k);
        EXPECT_EQ(f->CardLabel->Caption(), IntToStr(k));
        EXPECT_EQ(Shown(), std::to_string(k) + "@5,25 ");
        EXPECT_TRUE(f->LeftCard->Visible());
        EXPECT_EQ(f->RightCard->Visible(), k < 6);
        EXPECT_TRUE(f->tbimage->Visible()) << k;   // each slot has its faces and is for sale
    }
    // Against the bound: the click sound, a beep, the slot stays, the arrow goes.
    int beeps = App().BeepCount();
    f->RightCard->Click();
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_EQ(f->CurrentCard, 6);
    EXPECT_EQ(Shown(), "6@5,25 ");
    EXPECT_FALSE(f->RightCard->Visible());
    // The card's own buttons page too.
    for (int k = 5; k >= 1; --k) {
        Card(f->CurrentCard).leftbutton->Click();
        EXPECT_EQ(f->CurrentCard, k);
        EXPECT_EQ(Shown(), std::to_string(k) + "@5,25 ");
    }
    EXPECT_FALSE(f->LeftCard->Visible());
    EXPECT_TRUE(f->RightCard->Visible());
    beeps = App().BeepCount();
    f->LeftCard->Click();
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_EQ(f->CurrentCard, 1);
    EXPECT_FALSE(f->LeftCard->Visible());
    EXPECT_TRUE(WaitFor([] { return Clicks() == 12; }));

    // While a request is out: only a beep.
    f->RequestBusy = true;
    TMediaPlayer::ClearPlayHistory();
    beeps = App().BeepCount();
    f->RightCard->Click();
    Card(1).rightbutton->Click();
    f->iset1Click(f);
    EXPECT_EQ(App().BeepCount(), beeps + 3);
    EXPECT_EQ(f->CurrentCard, 1);
    EXPECT_EQ(Shown(), "1@5,25 ");
    PumpEventsFor(20);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(CardSlots, GameLayoutShowsUpToSixSlotsFromTheCurrentOne)
{
    RoomForSix();
    ASSERT_GT(f->MultiPanel->Width(), 650);
    ASSERT_GT(f->PlayPanel->Height(), 417);
    f->GameRunning = true;
    f->LayoutCards();
    EXPECT_EQ(Shown(), "1@5,25 2@260,25 3@517,25 4@5,292 5@260,292 6@517,292 ");
    EXPECT_EQ(f->GridPanel1->Width(), f->MultiPanel->Width());   // filled, not grown

    f->RightCard->Click();
    f->RightCard->Click();
    EXPECT_EQ(Shown(), "3@5,25 4@260,25 5@517,25 6@5,292 ");
    f->RightCard->Click();
    f->RightCard->Click();
    // Slot 6 comes alone with a beep, and the right arrow goes.
    const int beeps = App().BeepCount();
    f->RightCard->Click();
    EXPECT_EQ(f->CurrentCard, 6);
    EXPECT_EQ(App().BeepCount(), beeps + 1);
    EXPECT_EQ(Shown(), "6@5,25 ");
    EXPECT_FALSE(f->RightCard->Visible());

    // A window resize returns to slot 1, also during a game and while a request is out.
    f->RequestBusy = true;
    f->SetBounds(0, 0, 990, 790);
    EXPECT_EQ(f->CurrentCard, 1);
    EXPECT_EQ(f->CardLabel->Caption(), "1");
    EXPECT_FALSE(f->LeftCard->Visible());
    EXPECT_TRUE(f->RightCard->Visible());
    EXPECT_EQ(Shown(), "1@5,25 2@260,25 3@517,25 4@5,292 5@260,292 6@517,292 ");

    // The start-up window: room for two columns and one row.
    f->SetBounds(0, 0, 640, 525);
    EXPECT_EQ(Shown(), "1@5,25 2@260,25 ");
}

TEST_F(CardSlots, ChatPanelKeepsTheCardAreaInsideTheWindowAndTheSplitterRelaysOut)
{
    RoomForSix();
    f->GameRunning = true;
    // A chat room open beside the cards.
    f->MultiPanel->SetAlign(alLeft);
    f->MultiPanel->SetWidth(258);
    f->Splitter2->SetAlign(alLeft);
    f->Splitter2->Show();
    f->cpanel->SetAlign(alClient);
    f->cpanel->Show();
    f->LayoutCards();
    EXPECT_EQ(Shown(), "1@5,25 2@5,292 ");   // one column, two rows
    ASSERT_EQ(f->Splitter2->Left(), 258);

    // Dragged with the mouse 142 pixels to the right: room for two columns.
    QWidget* w = f->Splitter2->Widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 5), w->mapToGlobal(QPointF(1, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(143, 5), w->mapToGlobal(QPointF(143, 5)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    EXPECT_EQ(f->MultiPanel->Width(), 400);
    EXPECT_EQ(f->Splitter2->Left(), 400);
    EXPECT_EQ(Shown(), "1@5,25 2@260,25 3@5,292 4@260,292 ");
    EXPECT_EQ(f->ListBox1->Columns(), MemberListColumns(f->ListBox1->Width()));

    // The window made narrower than the card area: the area shrinks to the window less 100.
    f->SetBounds(0, 0, 500, 800);
    EXPECT_EQ(f->MultiPanel->Width(), f->PlayPanel->Width() - 100);
    // Narrower than 100: no width at all, never a negative one.
    f->SetBounds(0, 0, 150, 800);
    EXPECT_LT(f->PlayPanel->Width(), 100);
    EXPECT_EQ(f->MultiPanel->Width(), 0);
    EXPECT_EQ(App().Messages().size(), 0u);
}

TEST_F(CardSlots, BuyControlsFollowTheCurrentSlot)
{
    struct Case {
        bool buy, count, faces, bought;
        bool buyShown, countShown;
    };
    const Case cases[] = {
        {true, true, true, false, true, true},
        {true, true, false, false, false, true},
        {true, false, true, false, true, false},
        {false, true, true, false, false, false},
        {true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        f->BuyAllowed = c.buy;
        f->CardCountAllowed = c.count;
        Card(1).facesLoaded = c.faces;
        Card(1).bought = c.bought;
        Card(1).ticketCode = c.bought ? "000003.11111.22222" : "------.-----.-----";
        f->CardBought = c.bought;
        f->UpdateBuyControls();
        EXPECT_EQ(f->tbimage->Visible(), c.buyShown);
        EXPECT_EQ(f->tbtext->Visible(), c.buyShown);
        for (TControl* b : std::initializer_list<TControl*>{f->s1image, f->s1text, f->s2image, f->s3image, f->s4image})
            EXPECT_EQ(b->Visible(), c.countShown);
        EXPECT_EQ(f->cardid1->Caption(), c.bought ? "000003.22222" : "------.-----");
        if (c.bought) {
            EXPECT_TRUE(f->button4->Visible());
        }
    }
}

TEST_F(CardSlots, DauberColoursFromTheDialogAndTheAutoDauberSwitch)
{
    TColor start = 0;
    TColorDialog::SetAnswerer([&](const TColorDialog& d, TColor& chosen) {
        start = d.Color;
        chosen = clRed;
        return true;
    });
    ClickAt(f->dpresent->Widget(), 4, 4, Qt::RightButton);
    EXPECT_EQ(f->dpresent->BrushColor(), clRed);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Card(k).daubColor, clRed) << k;
    EXPECT_EQ(Card(7).daubColor, clBlue);

    TColorDialog::SetAnswerer([&](const TColorDialog& d, TColor& chosen) {
        start = d.Color;
        chosen = clLime;
        return true;
    });
    ClickAt(f->adpresent->Widget(), 4, 4);
    EXPECT_EQ(start, clRed);   // the dialog starts from the colour it last gave
    EXPECT_EQ(f->adpresent->BrushColor(), clLime);
    EXPECT_TRUE(f->Autodauber->Checked());
    EXPECT_TRUE(Card(1).autoDaub);
    EXPECT_EQ(Card(1).autoDaubColor, clLime);
    EXPECT_NE(dir.Read("defaults.cfg").find("#DM:TRUE#"), String::npos);

    // A cancelled dialog changes nothing.
    TColorDialog::SetAnswerer([](const TColorDialog&, TColor&) { return false; });
    ClickAt(f->dpresent->Widget(), 4, 4);
    EXPECT_EQ(f->dpresent->BrushColor(), clRed);
    TColorDialog::SetAnswerer(nullptr);

    // Off and on again from the menu: back to aqua.
    f->Autodauber->Click();
    EXPECT_FALSE(Card(1).autoDaub);
    EXPECT_NE(dir.Read("defaults.cfg").find("#DM:FALSE#"), String::npos);
    f->Autodauber->Click();
    EXPECT_TRUE(Card(1).autoDaub);
    EXPECT_EQ(Card(1).autoDaubColor, clAqua);
    EXPECT_EQ(f->adpresent->BrushColor(), clAqua);

    // The switch survives a restart; the colours do not.
    f->SaveDefaults();
    DestroyClientWindows();
    CreateClientWindows();
    f = Form1;
    EXPECT_TRUE(f->Autodauber->Checked());
    EXPECT_TRUE(Card(1).autoDaub);
    EXPECT_EQ(Card(1).daubColor, clBlue);
    EXPECT_EQ(f->dpresent->BrushColor(), clBlue);
}

TEST_F(CardSlots, FontSizesAndTheMarkerCursor)
{
    f->Small1->Click();
    EXPECT_EQ(f->BoardFontSize, 7);
    EXPECT_EQ(Card(1).numberFontSize, 10);
    EXPECT_EQ(Card(6).numberFontSize, 10);
    EXPECT_EQ(Card(1).freeFontSize, 7);
    EXPECT_EQ(Card(7).numberFontSize, 12);
    f->Large1->Click();
    EXPECT_EQ(f->BoardFontSize, 8);
    EXPECT_EQ(Card(1).numberFontSize, 12);
    EXPECT_EQ(Card(1).freeFontSize, 7);

    f->BingoMarker1->Click();
    for (int face = 1; face <= 4; ++face) {
        EXPECT_EQ(Card(1).FaceGrid(face)->Cursor(), 5);
        EXPECT_EQ(Card(6).FaceGrid(face)->Cursor(), 5);
        EXPECT_EQ(Card(7).FaceGrid(face)->Cursor(), crDefault);
    }
    f->Shape6->Click();
    EXPECT_EQ(Card(3).FaceGrid(2)->Cursor(), crDefault);
}
