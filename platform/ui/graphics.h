#pragma once
// Colours, fonts, rectangles and the drawing surface, as the class library's graphics unit.
#include "core/sysutils.h"

#include <cstdint>
#include <functional>

class QColor;
class QFont;
class QPainter;
class QPaintDevice;

// 0x00BBGGRR; values with the top bit set name a system colour.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clCream = 0xF0FBFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6;
constexpr TColor clScrollBar = 0x80000000, clBackground = 0x80000001, clActiveCaption = 0x80000002,
                 clWindow = 0x80000005, clWindowText = 0x80000008, clBtnFace = 0x8000000F,
                 clBtnShadow = 0x80000010, clGrayText = 0x80000011, clBtnText = 0x80000012,
                 clBtnHighlight = 0x80000014, clHighlight = 0x8000000D, clHighlightText = 0x8000000E,
                 clInfoBk = 0x80000018;

// Plain 0x00BBGGRR for any colour, system colours resolved to the classic Windows scheme.
TColor ColorToRGB(TColor c);
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
inline TColor RGB(int r, int g, int b) { return TColor(r & 255) | TColor(g & 255) << 8 | TColor(b & 255) << 16; }

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TFont {
    String Name = "MS Sans Serif";
    int Size = 8;   // points
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    bool operator==(const TFont&) const = default;
    QFont ToQFont() const;
};

// A text's measures in a font on the screen, as QFontMetrics gives them. Measuring shapes the
// text, the dear part; the windows measure the same texts again and again (empty captions, the
// form's text before its language text, the board's numbers every game), so a text is measured
// once per face, size and style. Texts from outside cannot grow what is kept past a bound.
struct TextMeasure {
    int Width = 0, Height = 0, Ascent = 0;
};
TextMeasure MeasureText(const TFont& font, const String& text);
// How many texts have been measured in all (tests read it: a text measured before is not again).
int64_t TextsMeasured();

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

struct TPoint {
    int X = 0, Y = 0;
};

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

class TPicture;

// A drawing surface bound to a painter while a paint event runs (or to an image).
class TCanvas {
public:
    TBrush Brush;
    TPen Pen;
    TFont Font;

    explicit TCanvas(QPainter* p = nullptr) : painter_(p) {}
    void Bind(QPainter* p) { painter_ = p; }
    bool Bound() const { return painter_ != nullptr; }
    QPainter* Painter() const { return painter_; }

    void FillRect(const TRect& r);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const String& text);
    void TextRect(const TRect& r, int x, int y, const String& text);
    int TextWidth(const String& text) const;
    int TextHeight(const String& text) const;
    void Draw(int x, int y, const TPicture& picture);
    void StretchDraw(const TRect& r, const TPicture& picture);

private:
    void ApplyPen();
    void ApplyBrush();
    QPainter* painter_;
    TPoint penPos_;
};
