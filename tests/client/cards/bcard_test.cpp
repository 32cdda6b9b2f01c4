// The card control: face-text decoding, daubing by click and automatically, emptying, layout and
// the page buttons.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "masks.h"

#include "cardslots.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Maps ball n to its letter and index with BallPlace and stores value in the card's called table,
// as the host's call would.
void Call(BingoCard& card, int n, int value = 1)
{
    int letter, index;
    BallPlace(n, letter, index);
    card.SetNumberCalled(letter, index, value);
}

// ---- face text

TEST(FaceText, EachCharacterIsItsNumberPlusFifty)
{
    struct Case {
        char c;
        const char* text;
    };
    // Each case takes the character code minus 50: '3' (51) gives 1 and '}' (125) gives 75. '\xFF'
    // gives 205, so the character is read as unsigned.
    const std::vector<Case> cases = {
        {'3', "1"}, {'<', "10"}, {'B', "16"}, {'}', "75"},
        // Outside "3".."}" the cell still shows what the host sent.
        {'2', "0"}, {'0', "-2"}, {'\0', "-50"}, {'~', "76"}, {'\xFF', "205"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceCellText(String(1, c.c), 1, 0, 0), c.text) << int(c.c);
}

TEST(FaceText, RunsColumnByColumnAndFaceByFace)
{
    // Face 4 starts again at "1", so the numbers produced by SequentialFaces wrap after 75.
    String text = SequentialFaces(4);
    EXPECT_EQ(FaceCellText(text, 1, 0, 0), "1");
    // A cell's character is at 25 * (face - 1) + 5 * column + row, so cell (0, 4) of face 1 is the
    // fifth character.
    EXPECT_EQ(FaceCellText(text, 1, 0, 4), "5");    // B column top to bottom first
    EXPECT_EQ(FaceCellText(text, 1, 1, 0), "6");
    EXPECT_EQ(FaceCellText(text, 1, 4, 4), "25");
    EXPECT_EQ(FaceCellText(text, 2, 0, 0), "26");   // face 2 starts at character 26
    EXPECT_EQ(FaceCellText(text, 3, 0, 0), "51");
    EXPECT_EQ(FaceCellText(text, 4, 0, 0), "1");    // character 76
    EXPECT_EQ(FaceCellText(text, 4, 4, 4), "25");
    // Face or column numbers above 4 raise ERangeError and do not read past the text.
    EXPECT_THROW(FaceCellText(text, 5, 0, 0), ERangeError);
    EXPECT_THROW(FaceCellText(text, 1, 5, 0), ERangeError);
}

TEST(FaceText, CellsBeyondTheEndOfAShortTextHoldNoNumber)
{
    EXPECT_EQ(FaceCellText("", 1, 0, 0), "");
    // In "3456", offset 3 is '6', which gives 4, while offset 4 lies past the end and gives an
    // empty cell.
    EXPECT_EQ(FaceCellText("3456", 1, 0, 3), "4");
    EXPECT_EQ(FaceCellText("3456", 1, 0, 4), "");
    EXPECT_EQ(FaceCellText("3456", 4, 4, 4), "");
}

// What a reply's faces must be to be taken: whole for the faces they are read for, every
// number a ball in any column; the centre character is never read.
TEST(FaceText, TakenOnlyWholeForItsFacesAndEveryNumberABall)
{
    const String four = SequentialFaces(4);
    String centreOff = four;
    // Characters 12 and 37 are the centres of faces 1 and 2; they hold codes that are no balls,
    // and the text is still taken.
    centreOff[12] = '\0';
    centreOff[25 + 12] = '~';
    String anyColumn = four;
    anyColumn[0] = '}';   // 75 in the B column
    anyColumn[24] = '3';  // 1 in the O column
    struct Case {
        const char* what;
        String text;
        int faces;
        bool taken;
    };
    // Every face up to the count must be whole (25 characters each), and a count of 0 still needs
    // face 1. The last case puts '2' (value 0) at character 99, which is no ball.
    const std::vector<Case> cases = {
        {"four whole faces", four, 4, true},
        {"one face of a four-face slot", four.substr(0, 25), 4, false},
        {"one character short of four", four.substr(0, 99), 4, false},
        {"three faces for four", four.substr(0, 75), 4, false},
        {"two faces for two", four.substr(0, 50), 2, true},
        {"two faces less one character for two", four.substr(0, 49), 2, false},
        {"one face for one", four.substr(0, 25), 1, true},
        {"a face cut after its centre", four.substr(0, 13), 1, false},
        {"empty for one", "", 1, false},
        {"empty for no count (face 1 is always read)", "", 0, false},
        {"longer than its faces", four + "\x01\x02", 4, true},
        {"the rest past the faces is not read", four.substr(0, 25) + "~~", 1, true},
        {"centre characters of any code", centreOff, 4, true},
        {"numbers in any column", anyColumn, 4, true},
        {"a number that is no ball", "~" + four.substr(1), 4, false},
        {"zero in face 4", four.substr(0, 99) + "2", 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceTextInRange(c.text, c.faces), c.taken) << c.what;
}

// Each test gets slot 1's card from a fresh TestCardSlots deck.
class CardTest : public ::testing::Test {
protected:
    TestCardSlots deck;
    BingoCard& card = deck.Card(1);
};

TEST_F(CardTest, NewCardIsEmpty)
{
    EXPECT_EQ(card.cardCount, 0);
    // An unbought card shows this placeholder ticket code.
    EXPECT_EQ(card.ticketCode, "------.-----.-----");
    EXPECT_FALSE(card.bought);
    EXPECT_FALSE(card.facesLoaded);
    EXPECT_FALSE(card.autoDaub);
    EXPECT_EQ(card.daubColor, clBlue);
    EXPECT_EQ(card.autoDaubColor, clAqua);
    EXPECT_EQ(card.numberFontSize, 12);
    EXPECT_EQ(card.freeFontSize, 7);
    EXPECT_EQ(card.cellWidth, 24);
    for (int face = 1; face <= 4; ++face)
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r) {
                EXPECT_EQ(card.cellColor[face](c, r), clWhite);
                EXPECT_EQ(card.cellText[face](c, r), "");
                EXPECT_EQ(card.cellMark[face](c, r), 0);
            }
    for (int l = 0; l <= 4; ++l)
        for (int i = 1; i <= 15; ++i)
            EXPECT_EQ(card.IsNumberCalled(l, i), 0);
}

TEST_F(CardTest, LoadCardsFillsTheFacesInUseAndFreesEveryCentre)
{
    struct Case {
        int count;
        std::vector<bool> filled;   // faces 1..4
    };
    // Counts 0 and 1 both fill only face 1. Faces past the count keep empty numbers, but every
    // centre still reads "Free".
    for (const Case& c : std::vector<Case>{{0, {true, false, false, false}},
                                           {1, {true, false, false, false}},
                                           {2, {true, true, false, false}},
                                           {4, {true, true, true, true}}}) {
        card.cardCount = c.count;
        card.LoadCards(SequentialFaces(4), "123-456");
        EXPECT_TRUE(card.facesLoaded);
        EXPECT_EQ(card.cardSerial, "123-456");
        for (int face = 1; face <= 4; ++face) {
            SCOPED_TRACE("count " + std::to_string(c.count) + " face " + std::to_string(face));
            EXPECT_EQ(card.cellText[face](2, 2), "Free");
            EXPECT_EQ(card.cellText[face](0, 0), c.filled[size_t(face - 1)] ? FaceCellText(SequentialFaces(4), face, 0, 0) : "");
            EXPECT_EQ(card.cellText[face](4, 4), c.filled[size_t(face - 1)] ? FaceCellText(SequentialFaces(4), face, 4, 4) : "");
        }
    }
}

TEST_F(CardTest, LoadCardsIgnoresTheCentreCharacterAndTheRest)
{
    String text = SequentialFaces(4);
    // The centre character '}' and the trailing "garbage" are never read.
    text[12] = '}';
    text += "garbage";
    card.cardCount = 2;
    card.LoadCards(text, "s");
    EXPECT_EQ(card.cellText[1](2, 2), "Free");
    // Face 2's cell (4, 4) is character 50, which SequentialFaces gives as 50.
    EXPECT_EQ(card.cellText[2](4, 4), "50");
    // Face 3 stays empty because the count is 2, even though the text is long enough.
    EXPECT_EQ(card.cellText[3](0, 0), "");
}

TEST_F(CardTest, ShortFaceTextLeavesTheMissingCellsWithoutNumber)
{
    card.cardCount = 3;
    // Face 2 gets only five characters, numbers 1 to 5, which fill its B column top to bottom.
    card.LoadCards(SequentialFaces(1) + "34567", "s");   // face 2's B column only
    EXPECT_EQ(card.cellText[2](0, 0), "1");
    EXPECT_EQ(card.cellText[2](0, 4), "5");
    EXPECT_EQ(card.cellText[2](1, 0), "");
    EXPECT_EQ(card.cellText[2](2, 2), "Free");
    EXPECT_EQ(card.cellText[3](0, 0), "");
    card.cardCount = 4;
    // Even empty text counts as loaded and frees every centre.
    card.LoadCards("", "s");
    EXPECT_EQ(card.cellText[1](0, 0), "");
    EXPECT_EQ(card.cellText[4](2, 2), "Free");
    EXPECT_TRUE(card.facesLoaded);
}

TEST_F(CardTest, LoadCardsKeepsDaubsMarksCalledTableAndPurchase)
{
    card.cardCount = 1;
    card.LoadCards(SequentialFaces(1), "a");
    card.bought = true;
    card.ticketCode = "123456.12345.67890";
    Call(card, 1);
    card.MarkCell(nullptr, 1, 0, 0);
    // The reload gives face 1 numbers starting at 30. Only the cell texts change; the blue daub,
    // the mark, the called table and the purchase stay as they were.
    card.LoadCards(SequentialFaces(1, 30), "b");
    EXPECT_EQ(card.cellColor[1](0, 0), clBlue);
    EXPECT_EQ(card.cellMark[1](0, 0), 1);
    EXPECT_EQ(card.IsNumberCalled(0, 1), 1);
    EXPECT_TRUE(card.bought);
    EXPECT_EQ(card.ticketCode, "123456.12345.67890");
    EXPECT_EQ(card.cellText[1](0, 0), "30");
}

// ---- daubing by click

class ClickTest : public CardTest {
protected:
    void SetUp() override
    {
        // One face is loaded and ball 7 (column I, row 1) is called. Messages are cleared so the
        // checks see only what the clicks report.
        card.cardCount = 1;
        card.LoadCards(SequentialFaces(1), "s");
        Call(card, 7);   // column I, row 1
        App().ClearMessages();
    }
    // The centre of cell (c, r) of a face grid.
    void Click(int face, int c, int r, Qt::MouseButton b = Qt::LeftButton)
    {
        // The cell pitch is 25 pixels: the 24-pixel cell width plus a 1-pixel grid line. Adding 12
        // hits the centre of the cell.
        ClickAt(card.FaceGrid(face)->Widget(), 25 * c + 12, 25 * r + 12, b);
    }
};

TEST_F(ClickTest, UnboughtSlotIgnoresClicks)
{
    // Without a purchase even the Free centre does not daub.
    Click(1, 1, 1);
    Click(1, 2, 2);
    EXPECT_EQ(card.cellColor[1](1, 1), clWhite);
    EXPECT_EQ(card.cellColor[1](2, 2), clWhite);
    EXPECT_EQ(card.cellMark[1](2, 2), 0);
}

TEST_F(ClickTest, BoughtSlotDaubsCalledNumbersAndTheCentreOnly)
{
    card.bought = true;
    card.daubColor = clFuchsia;
    Click(1, 0, 0);                       // 1: not called
    Click(1, 1, 1, Qt::RightButton);      // 7: called, any button daubs
    // The centre daubs on faces beyond the card count, but an empty cell on such a face does not.
    Click(3, 2, 2);                       // centre of a face not in use
    Click(2, 0, 0);                       // empty cell of a face not in use
    EXPECT_EQ(card.cellColor[1](0, 0), clWhite);
    EXPECT_EQ(card.cellMark[1](0, 0), 0);
    EXPECT_EQ(card.cellColor[1](1, 1), clFuchsia);
    EXPECT_EQ(card.cellMark[1](1, 1), 1);
    EXPECT_EQ(card.cellColor[3](2, 2), clFuchsia);
    EXPECT_EQ(card.cellMark[3](2, 2), 1);
    EXPECT_EQ(card.cellColor[2](0, 0), clWhite);
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(ClickTest, ASecondClickDaubsAgainInTheCurrentColour)
{
    card.bought = true;
    // A colour already on the cell, here red, is overwritten by the current daub colour.
    card.cellColor[1](1, 1) = clRed;
    card.daubColor = clLime;
    Click(1, 1, 1);
    EXPECT_EQ(card.cellColor[1](1, 1), clLime);
}

TEST_F(ClickTest, TheSecondPressOfADoubleClickDaubsLikeAnyOther)
{
    // Between the two presses the daub colour changes: the second press daubs in the new one,
    // whatever the button and the shift state.
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers shift;
    } cases[] = {{Qt::LeftButton, Qt::NoModifier}, {Qt::RightButton, Qt::ShiftModifier},
        {Qt::MiddleButton, Qt::ControlModifier}, {Qt::LeftButton, Qt::AltModifier}};
    card.bought = true;
    QWidget* grid = card.FaceGrid(1)->Widget();
    const QPoint cell(25 * 1 + 12, 25 * 1 + 12);   // 7, called
    const QPoint centre(25 * 2 + 12, 25 * 2 + 12);
    for (const Case& c : cases) {
        // Each case starts with both cells white and blue as the daub colour.
        card.cellColor[1](1, 1) = clWhite;
        card.cellColor[1](2, 2) = clWhite;
        card.daubColor = clBlue;
        QTest::mouseClick(grid, c.button, c.shift, cell);
        EXPECT_EQ(card.cellColor[1](1, 1), clBlue);
        card.daubColor = clLime;
        // The double-click press is followed by its release to finish the sequence, as a real
        // double click would.
        QTest::mouseDClick(grid, c.button, c.shift, cell);
        QTest::mouseRelease(grid, c.button, c.shift, cell);
        EXPECT_EQ(card.cellColor[1](1, 1), clLime) << int(c.button);
        // A double click on a cell not yet daubed daubs it at its second press.
        QTest::mouseDClick(grid, c.button, c.shift, centre);
        QTest::mouseRelease(grid, c.button, c.shift, centre);
        EXPECT_EQ(card.cellColor[1](2, 2), clLime) << int(c.button);
        EXPECT_EQ(card.cellMark[1](2, 2), 1);
    }
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(ClickTest, ANumberOutsideTheBallsEndsTheClickWithTheRangeError)
{
    card.cardCount = 1;
    String text = SequentialFaces(1);
    // The values 205 and 0 both lie outside the balls 1 to 75.
    text[0] = '\xFF';   // 205
    text[1] = '2';      // 0
    card.LoadCards(text, "s");
    card.bought = true;
    Click(1, 0, 0);
    Click(1, 0, 1);
    // Each click on an out-of-range number posts one message, and the cell stays white.
    ASSERT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().LastError(), "Range check error");
    EXPECT_EQ(card.cellColor[1](0, 0), clWhite);
    // The same faces on a bought slot stop the refresh too; unbought they are only shown.
    EXPECT_THROW(card.RefreshMarks(), ERangeError);
    card.bought = false;
    EXPECT_NO_THROW(card.RefreshMarks());
}

// ---- automatic daubing and the called table

TEST_F(CardTest, AutomaticDaubingColoursCalledWhiteCellsOnly)
{
    card.cardCount = 2;
    card.LoadCards(SequentialFaces(2), "s");
    card.bought = true;
    card.autoDaub = true;
    Call(card, 2);
    // A hand daub uses the daub colour, blue by default.
    card.MarkCell(nullptr, 1, 0, 1);            // 2 daubed by hand: blue
    card.cellColor[1](0, 2) = clRed;            // 3 red from a claim
    Call(card, 3);
    // Ball 27 is face 2's character 27: column B, row 1.
    Call(card, 27);                             // face 2, column B, row 1
    EXPECT_EQ(card.cellColor[1](0, 1), clBlue);
    EXPECT_EQ(card.cellColor[1](0, 2), clRed);
    // Automatic daubing fills only white cells in the aqua auto colour. The blue hand daub and the
    // red claim colour stay.
    EXPECT_EQ(card.cellColor[2](0, 1), clAqua);
    EXPECT_EQ(card.cellMark[2](0, 1), 1);
    for (int face = 1; face <= 4; ++face) {
        // With automatic daubing, the centres of all four faces are daubed, even past a card count
        // of 2.
        EXPECT_EQ(card.cellColor[face](2, 2), clAqua) << face;
        EXPECT_EQ(card.cellMark[face](2, 2), 1) << face;
    }
    EXPECT_EQ(card.cellColor[1](0, 0), clWhite);
    EXPECT_EQ(card.cellMark[1](0, 0), 0);
}

TEST_F(CardTest, WithoutAutomaticDaubingACallOnlyMarks)
{
    card.cardCount = 1;
    card.LoadCards(SequentialFaces(1), "s");
    card.bought = true;
    Call(card, 25);
    // Without automatic daubing, the call sets the mark, and the centre mark too, while the
    // colours stay white.
    EXPECT_EQ(card.cellMark[1](4, 4), 1);
    EXPECT_EQ(card.cellColor[1](4, 4), clWhite);
    EXPECT_EQ(card.cellMark[1](2, 2), 1);
    EXPECT_EQ(card.cellColor[1](2, 2), clWhite);
}

TEST_F(CardTest, ResettingACallChangesTheTableOnlyUntilTheNextRefresh)
{
    card.cardCount = 1;
    card.LoadCards(SequentialFaces(1), "s");
    card.bought = true;
    card.autoDaub = true;
    Call(card, 6);
    ASSERT_EQ(card.cellColor[1](1, 0), clAqua);
    // A value of 0 clears the called entry, but the existing daub and mark stay on the face.
    Call(card, 6, 0);
    EXPECT_EQ(card.IsNumberCalled(0, 6), 0);
    EXPECT_EQ(card.cellColor[1](1, 0), clAqua);
    EXPECT_EQ(card.cellMark[1](1, 0), 1);
    card.RefreshMarks();   // an uncalled number loses its daub, hand or automatic
    EXPECT_EQ(card.cellColor[1](1, 0), clWhite);
    EXPECT_EQ(card.cellMark[1](1, 0), 0);
}

TEST_F(CardTest, AnUnboughtSlotOnlyRecordsTheCall)
{
    card.cardCount = 1;
    card.LoadCards(SequentialFaces(1), "s");
    card.autoDaub = true;
    Call(card, 1);
    EXPECT_EQ(card.IsNumberCalled(0, 1), 1);
    // Even with automatic daubing, an unbought card gets no marks and no centre daub.
    EXPECT_EQ(card.cellMark[1](0, 0), 0);
    EXPECT_EQ(card.cellColor[1](2, 2), clWhite);
}

TEST_F(CardTest, CalledTableIsRangeChecked)
{
    // Letters run 0 to 4 and indexes 1 to 15; anything outside raises ERangeError.
    EXPECT_THROW(card.SetNumberCalled(5, 1, 1), ERangeError);
    EXPECT_THROW(card.SetNumberCalled(0, 0, 1), ERangeError);
    EXPECT_THROW(card.IsNumberCalled(0, 16), ERangeError);
    card.SetNumberCalled(4, 15, 7);   // any value is kept
    EXPECT_EQ(card.IsNumberCalled(4, 15), 7);
}

TEST_F(CardTest, ClearCardsKeepsSerialCountCalledTableAndSettings)
{
    card.cardCount = 3;
    card.LoadCards(SequentialFaces(3), "777");
    card.bought = true;
    card.ticketCode = "123456.12345.67890";
    card.autoDaub = true;
    card.daubColor = clLime;
    Call(card, 1);
    // ClearCards drops the purchase, the loaded faces and every daub, text and mark. It keeps the
    // serial, the count, the called table and the daub settings.
    card.ClearCards();
    EXPECT_FALSE(card.bought);
    EXPECT_FALSE(card.facesLoaded);
    EXPECT_EQ(card.ticketCode, "------.-----.-----");
    EXPECT_EQ(card.cellText[1](2, 2), "");
    EXPECT_EQ(card.cellColor[1](0, 0), clWhite);
    EXPECT_EQ(card.cellMark[1](2, 2), 0);
    EXPECT_EQ(card.cardSerial, "777");
    EXPECT_EQ(card.cardCount, 3);
    EXPECT_EQ(card.IsNumberCalled(0, 1), 1);
    EXPECT_TRUE(card.autoDaub);
    EXPECT_EQ(card.daubColor, clLime);
}

// ---- controls

TEST(CardPanel, HoldsOneHiddenCardLaidOutFromTheCellSize)
{
    TestMainState state;
    TPanel host(nullptr);
    // The panel owns only card 1. Slots 2 to 4 stay null.
    CardPanel1* panel = new CardPanel1(&host);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->Color(), clNavy);
    ASSERT_NE(panel->bingoCards[1], nullptr);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(panel->bingoCards[i], nullptr);
    BingoCard& card = *panel->bingoCards[1];
    EXPECT_EQ(card.Parent(), panel);
    EXPECT_EQ(card.Color(), clBlue);
    EXPECT_TRUE(card.Visible());
    // The card measures 258 by 268 pixels, built up from the cell size.
    EXPECT_EQ(card.BoundsRect(), Rect(0, 0, 258, 268));

    struct Place {
        TControl* control;
        TRect bounds;
    };
    for (const Place& p : std::vector<Place>{
             {card.Grid1, Rect(0, 0, 124, 124)},
             {card.Grid2, Rect(0, 127, 124, 251)},
             {card.Grid3, Rect(127, 0, 251, 124)},
             {card.Grid4, Rect(127, 127, 251, 251)},
             {card.leftbutton, Rect(0, 251, 20, 263)},
             {card.rightbutton, Rect(233, 251, 253, 263)}}) {
        EXPECT_EQ(p.control->BoundsRect(), p.bounds);
        EXPECT_EQ(p.control->Parent(), &card);
    }
    EXPECT_EQ(card.ticketid->Left(), 99);
    EXPECT_EQ(card.ticketid->Top(), 250);
    // With no language file, the caption shows what remains after its missing text.
    EXPECT_EQ(card.ticketid->Caption(), "-)");   // text 1600 is missing without a language file
    EXPECT_EQ(card.ticketid->Font().Color, clRed);
    EXPECT_EQ(card.leftbutton->Caption(), "<<");
    EXPECT_EQ(card.rightbutton->Caption(), ">>");
    for (int face = 1; face <= 4; ++face) {
        TDrawGrid* g = card.FaceGrid(face);
        EXPECT_EQ(g->ColCount(), 5);
        EXPECT_EQ(g->RowCount(), 5);
        EXPECT_EQ(g->FixedCols(), 0);
        EXPECT_EQ(g->FixedRows(), 0);
        EXPECT_EQ(g->DefaultColWidth(), 24);
        EXPECT_EQ(g->GridLineWidth(), 1);
        EXPECT_FALSE(g->DefaultDrawing);
        EXPECT_EQ(g->BorderStyle(), bsNone);
    }
}

// The page buttons only report to the main window, which is the deck's State here, counting clicks
// per side and keeping the last sender.
TEST_F(CardTest, PageButtonsTurnThePageThroughTheMainWindow)
{
    card.leftbutton->Click();
    card.rightbutton->Click();
    card.rightbutton->Click();
    EXPECT_EQ(deck.State.LeftClicks, 1);
    EXPECT_EQ(deck.State.RightClicks, 2);
    EXPECT_EQ(deck.State.LastSender, card.rightbutton);
}

}  // namespace
