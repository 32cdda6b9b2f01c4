#pragma once
// What a card slot knows, apart from its controls: the numbers, daubs and called marks of its four
// faces, the called-number table, its serial, ticket and settings. The rules that change them are
// free functions here, so they run and are tested without a widget.
#include "core/checked.h"
#include "core/sysutils.h"
#include "ui/graphics.h"

// [face 1..4](column 0..4, row 0..4); column 0 is the B column, row 0 the top row.
template <typename T>
using FaceCells = CheckedArray<Grid5<T>, 1, 4>;
// [letter 0..4][index 1..15]: above 0 when ball 15 * letter + index has been called.
using CalledTable = CheckedArray<CheckedArray<int, 1, 15>, 0, 4>;

// The ticket code of a slot that has not been bought.
inline const String kNoTicket = "------.-----.-----";
// The text of every centre cell once faces are loaded.
inline const String kFreeCell = "Free";

struct CardState {
    CardState();

    String slotNumber;            // "1".."10", written by the main window
    String cardSerial;            // as the host sent it; drawn on face 1, sent back when buying
    int cardCount = 0;            // faces in use, 1..4
    bool facesLoaded = false;
    FaceCells<String> cellText;   // decimal number, "" for no number, "Free" in the centre
    FaceCells<TColor> cellColor;  // clWhite = no daub
    FaceCells<int> cellMark;      // 1 = counts as called
    CalledTable calledNumbers;
    int numberFontSize = 12;
    int freeFontSize = 7;
    int textTop = 3;
    int twoDigitLeft = 3;
    bool autoDaub = false;
    bool bought = false;
    TColor daubColor = clBlue;
    TColor autoDaubColor = clAqua;
    int cellWidth = 24;
    int cellHeight = 24;
    String ticketCode = kNoTicket;
};

constexpr int kCellsPerFace = 25;
constexpr int kFaceNumberBias = 50;   // a face character is its number plus 50

// The text of one face cell as the face text gives it: the character's code minus 50 in decimal
// ("3" is 1, "}" is 75). A text too short to hold the cell gives "" (no number).
String FaceCellText(const String& faceText, int face, int column, int row);

// Letter (0 = B .. 4 = O) and index (1..15) of ball n in the called-number table. Numbers outside
// 1..75 give a place outside the table, which the table refuses with ERangeError.
void BallPlace(int number, int& letter, int& index);

// Whether a face text holds the faces it is read for (face 1 always, faces 2 to faces after it)
// whole, 25 characters each, and every number it gives them is a ball, 1 to 75, in whatever
// column it stands. The centre characters are never read, but a text too short for its faces
// is refused like one holding a number that is no ball.
bool FaceTextInRange(const String& faceText, int faces);

// Fills the faces from a face text: face 1 always, faces 2..4 while cardCount allows, every
// centre "Free"; stores the serial. Colours, marks and the called table stay.
void LoadFaceText(CardState& card, const String& faceText, const String& serial);

// A click on a face cell: the centre always daubs; another cell daubs only when its number has
// been called. Nothing is ever undaubed here.
void MarkCardCell(CardState& card, int face, int column, int row);

// Recomputes the marks of a bought slot from the called table, daubing white cells in the
// automatic colour when automatic daubing is on; uncalled cells lose their daub.
void RefreshCardMarks(CardState& card);

// Empties every face for the next game: white, no number, unmarked, not bought, no ticket.
void ClearCardFaces(CardState& card);
