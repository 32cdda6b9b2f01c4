/*
 * Converts the class library's colours and fonts to Qt's and implements the canvas drawing calls
 * on its painter; each call does nothing while no painter is set. Pen and brush are applied at
 * each drawing call, so changing them between calls takes effect on the next. Text measures are
 * kept in a process-wide cache keyed by font and text, shared by the canvas and every other caller
 * of MeasureText.
 */
#include "graphics.h"

#include "fontfamily.h"
#include "core/codepage.h"
#include "media/picture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <unordered_map>

TColor ColorToRGB(TColor c)
{
    // Without the top bit a colour is plain RGB in the low 24 bits. With it, the low byte is a
    // system colour index mapped to a fixed value; for example, top bit plus 0x0F gives 0xC0C0C0.
    if (!(c & 0x80000000))
        return c & 0xFFFFFF;
    switch (c & 0xFF) {
    case 0x00: return 0xC8C8C8;   // scroll bar
    case 0x01: return 0x000000;
    case 0x02: return 0x800000;
    case 0x05: return 0xFFFFFF;   // window
    case 0x08: return 0x000000;   // window text
    case 0x0D: return 0x800000;   // highlight
    case 0x0E: return 0xFFFFFF;
    case 0x0F: return 0xC0C0C0;   // button face
    case 0x10: return 0x808080;
    case 0x11: return 0x808080;
    case 0x12: return 0x000000;
    case 0x14: return 0xFFFFFF;
    case 0x18: return 0xE1FFFF;
    // Any unmapped system index falls back to the same grey.
    default: return 0xC0C0C0;
    }
}

QColor ToQColor(TColor c)
{
    TColor v = ColorToRGB(c);
    // TColor keeps red in the low byte and blue in the third, so 0x800000 becomes QColor(0, 0,
    // 128), dark blue.
    return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QFont TFont::ToQFont() const
{
    // The face goes through ScreenFontFamily, so "Arial" is drawn with Liberation Sans. A size of
    // 0 or less falls back to 8 points.
    QFont f(QString::fromLatin1(ScreenFontFamily(Name).c_str()));
    f.setPointSize(Size > 0 ? Size : 8);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

namespace {
// Enough for every text of the windows; past it the kept measures start over. Longer texts
// (a host's status line, a chat line) are measured each time and not kept.
constexpr size_t kKeptMeasures = 1024;
constexpr size_t kLongestKeptText = 256;
int64_t g_measured = 0;
}

TextMeasure MeasureText(const TFont& font, const String& text)
{
    static std::unordered_map<String, TextMeasure> kept;
    auto measure = [&] {
        // Counts real measurements only, read through TextsMeasured; cache hits do not count.
        ++g_measured;
        const QFontMetrics m(font.ToQFont());
        return TextMeasure{m.horizontalAdvance(AnsiToQ(text)), m.height(), m.ascent()};
    };
    // Texts over 256 bytes are measured every time and never enter the cache.
    if (text.size() > kLongestKeptText)
        return measure();
    // The colour does not change the measures; everything that does is in the key.
    String key = font.Name;
    // The NUL separators keep fields apart, so name "A" at size 12 cannot share a key with name
    // "A1" at size 2.
    key += '\0';
    key += IntToStr(font.Size);
    key += '\0';
    key += IntToStr(int(font.Style));
    key += '\0';
    key += text;
    if (auto k = kept.find(key); k != kept.end())
        return k->second;
    // When the cache is full it is emptied whole rather than losing one entry, so it never holds
    // more than 1024 measures.
    if (kept.size() >= kKeptMeasures)
        kept.clear();
    return kept.emplace(std::move(key), measure()).first->second;
}

int64_t TextsMeasured() { return g_measured; }

void TCanvas::ApplyPen()
{
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    painter_->setPen(pen);
}

void TCanvas::ApplyBrush()
{
    // With a clear brush, shapes are drawn as outlines only.
    if (Brush.Style == bsClear)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(ToQColor(Brush.Color));
}

void TCanvas::FillRect(const TRect& r)
{
    if (!painter_ || Brush.Style == bsClear)
        return;
    painter_->fillRect(r.Left, r.Top, r.Width(), r.Height(), ToQColor(Brush.Color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!painter_)
        return;
    ApplyPen();
    ApplyBrush();
    // Right and bottom are exclusive: Rectangle(0, 0, 10, 10) gives Qt a width of 9, so a 1 px
    // outline covers pixels 0 to 9.
    painter_->drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!painter_)
        return;
    ApplyPen();
    ApplyBrush();
    painter_->drawEllipse(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    if (painter_) {
        ApplyPen();
        painter_->drawLine(penPos_.X, penPos_.Y, x, y);
    }
    // The pen position advances even without a painter, so a later LineTo continues from this
    // point.
    penPos_ = {x, y};
}

void TCanvas::TextOut(int x, int y, const String& text)
{
    if (!painter_)
        return;
    painter_->setFont(Font.ToQFont());
    const TextMeasure m = MeasureText(Font, text);
    if (Brush.Style != bsClear)
        painter_->fillRect(x, y, m.Width, m.Height, ToQColor(Brush.Color));
    painter_->setPen(ToQColor(Font.Color));
    painter_->drawText(x, y + m.Ascent, AnsiToQ(text));
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text)
{
    if (!painter_)
        return;
    painter_->save();
    painter_->setClipRect(r.Left, r.Top, r.Width(), r.Height());
    FillRect(r);
    TBrushStyle keep = Brush.Style;
    // A clear brush keeps TextOut from filling again over FillRect's box; the clip limits the text
    // to r.
    Brush.Style = bsClear;
    TextOut(x, y, text);
    Brush.Style = keep;
    painter_->restore();
}

int TCanvas::TextWidth(const String& text) const { return MeasureText(Font, text).Width; }

// The height does not depend on the text: it is measured on the empty string, so every call for
// one font shares a single cache entry.
int TCanvas::TextHeight(const String&) const { return MeasureText(Font, String()).Height; }

void TCanvas::Draw(int x, int y, const TPicture& picture)
{
    if (painter_ && !picture.Empty())
        painter_->drawImage(x, y, picture.CurrentFrame());
}

void TCanvas::StretchDraw(const TRect& r, const TPicture& picture)
{
    // The current frame is scaled to fill r.
    if (painter_ && !picture.Empty())
        painter_->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture.CurrentFrame());
}
