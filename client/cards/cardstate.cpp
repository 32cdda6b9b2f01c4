/*
 * Keeps the card rules on a bare CardState: decoding face text, placing balls in the called table,
 * and daubing. A face text has one character per cell, 25 per face in column-major order, and each
 * character's code minus 50 is the number. MarkCardCell only adds daubs for clicks, while
 * RefreshCardMarks recomputes marks and removes daubs from the called table, so it has to run
 * after balls are called.
 */
#include "cardstate.h"

#include <algorithm>

namespace {
bool IsCentre(int column, int row) { return column == 2 && row == 2; }

bool NumberCalled(const CardState& card, const String& text)
{
    int letter, index;
    BallPlace(StrToInt(text), letter, index);
    return card.calledNumbers[letter][index] > 0;
}
}

CardState::CardState() { ClearCardFaces(*this); }

String FaceCellText(const String& faceText, int face, int column, int row)
{
    RangeCheck(face, 1, 4);
    RangeCheck(column, 0, 4);
    RangeCheck(row, 0, 4);
    // Column-major: face 2, column 1, row 3 reads position 25 + 5 + 3 = 33.
    size_t pos = size_t(kCellsPerFace) * (face - 1) + size_t(column) * 5 + size_t(row);
    if (pos >= faceText.size())
        return String();
    // The unsigned char cast keeps codes above 127 positive before the bias is taken off.
    return IntToStr(int(static_cast<unsigned char>(faceText[pos])) - kFaceNumberBias);
}

void BallPlace(int number, int& letter, int& index)
{
    // Division truncates toward zero, so 0 and negative numbers land on index 0 or below.
    letter = (number - 1) / 15;
    // 16 gives letter 1, index 1; 75 gives letter 4, index 15; 0 gives letter 0, index 0.
    index = number - 15 * letter;
}

bool FaceTextInRange(const String& faceText, int faces)
{
    // faces is clamped, so 0 is read as one face and 7 as four.
    const size_t cells = size_t(kCellsPerFace) * size_t(std::clamp(faces, 1, 4));
    if (faceText.size() < cells)
        return false;   // the faces would show blank cells and be sold as a card
    for (size_t pos = 0; pos < cells; ++pos) {
        // Position 12 of each face is column 2, row 2 (2 * 5 + 2).
        if (pos % kCellsPerFace == 12)
            continue;   // the centre is "Free"
        const int number = int(static_cast<unsigned char>(faceText[pos])) - kFaceNumberBias;
        if (number < 1 || number > 75)
            return false;
    }
    return true;
}

void LoadFaceText(CardState& card, const String& faceText, const String& serial)
{
    card.cardSerial = serial;
    for (int k = 0; k < kCellsPerFace; ++k) {
        // The same column-major order FaceCellText reads.
        int column = k / 5, row = k % 5;
        for (int face = 1; face <= 4; ++face)
            card.cellText[face](column, row) =
                face == 1 || card.cardCount > face - 1 ? FaceCellText(faceText, face, column, row) : String();
    }
    // Written after the loop, replacing whatever the centre character decoded to.
    for (int face = 1; face <= 4; ++face)
        card.cellText[face](2, 2) = kFreeCell;
}

void MarkCardCell(CardState& card, int face, int column, int row)
{
    const String& text = card.cellText[face](column, row);
    if (!IsCentre(column, row)) {
        if (text.empty() || !NumberCalled(card, text))
            return;
    }
    // A click uses the manual daub colour, whatever colour the cell had.
    card.cellColor[face](column, row) = card.daubColor;
    card.cellMark[face](column, row) = 1;
}

void RefreshCardMarks(CardState& card)
{
    if (!card.bought)
        return;
    for (int face = 1; face <= 4; ++face)
        for (int column = 0; column <= 4; ++column)
            for (int row = 0; row <= 4; ++row) {
                TColor& color = card.cellColor[face](column, row);
                int& mark = card.cellMark[face](column, row);
                const String& text = card.cellText[face](column, row);
                if (!IsCentre(column, row)) {
                    if (text.empty())
                        continue;
                    if (!NumberCalled(card, text)) {
                        color = clWhite;
                        mark = 0;
                        continue;
                    }
                }
                // Only white cells take the automatic colour, so manual daubs and clRed win cells
                // keep theirs; called cells are marked either way.
                if (card.autoDaub && color == clWhite)
                    color = card.autoDaubColor;
                mark = 1;
            }
}

void ClearCardFaces(CardState& card)
{
    for (int face = 1; face <= 4; ++face) {
        card.cellColor[face].Fill(clWhite);
        card.cellText[face].Fill(String());
        card.cellMark[face].Fill(0);
    }
    // Resets the ticket and bought flag along with the faces; cardSerial, cardCount and the called
    // table stay.
    card.ticketCode = kNoTicket;
    card.facesLoaded = false;
    card.bought = false;
}
