#pragma once
// A small reader of rich text (RTF): paragraphs of runs with bold, italic, underline, size and
// colour, which is all the rich edit shows. Tables, pictures, fields and the other destinations
// are passed over. The reader never fails: damaged input yields what could be read before and
// around the damage, and text that is not RTF at all is taken as plain lines.
// What it takes is bounded to what a page of text can hold: past a bound the rest of the input is
// left out (the document says so), so a document of millions of empty paragraphs or of one
// endless paragraph costs time in proportion to its length and no more memory than a page.
#include "ui/graphics.h"

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

// The most paragraphs a document keeps; the paragraphs after them are left out.
constexpr size_t kRtfMaxParagraphs = 2000;
// The most characters of text a document keeps, all paragraphs together.
constexpr size_t kRtfMaxCharacters = 128 * 1024;
// The most characters one paragraph keeps; the rest of that paragraph is left out.
constexpr size_t kRtfMaxParagraphLength = 8 * 1024;
// The most formatting runs a document keeps, all paragraphs together. Laying out a run costs
// far more than a character, so this is the bound that keeps the showing of a document short.
constexpr size_t kRtfMaxRuns = 4096;

struct RtfRun {
    QString Text;            // line breaks inside a paragraph are '\n', tabs '\t'
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int HalfPoints = 0;      // font size in half points; 0 = the control's own size
    bool HasColor = false;   // false = the control's own text colour
    TColor Color = clBlack;
    bool operator==(const RtfRun&) const = default;
};

enum RtfAlignment { raLeft, raCenter, raRight, raJustify };

struct RtfParagraph {
    std::vector<RtfRun> Runs;
    RtfAlignment Alignment = raLeft;
    QString PlainText() const;
};

struct RtfDocument {
    bool IsRtf = false;      // false when the input was taken as plain text
    std::vector<RtfParagraph> Paragraphs;
    // Some of the input was left out: it went past one of the bounds above.
    bool Truncated = false;
    // The paragraphs joined with '\n'.
    QString PlainText() const;
};

// Reads RTF from the bytes of a file. Input that does not begin with "{\rtf" is plain text,
// one paragraph a line.
RtfDocument ParseRtf(const std::string& bytes);

// Whether a document is whole: rich text whose own group is closed again (a document cut short
// leaves groups open); plain text, which has no groups, always is.
bool RtfGroupsClosed(const std::string& bytes);

// Plain text as a document, one paragraph a line (CR LF, CR or LF end a line).
RtfDocument PlainTextDocument(const std::string& bytes);
