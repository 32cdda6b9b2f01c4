#include "rtf.h"

#include "core/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <QStringList>

namespace {

// 8-bit text in documents is the Windows Western code page.
QChar FromAnsi(unsigned char c) { return QChar(AnsiChar(c)); }

// Deep nesting is legal but pointless; past this depth groups share their parent's state so a
// file of braces cannot grow the stack without bound.
constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxColors = 4096;
constexpr size_t kMaxFonts = 4096;
constexpr int kMaxFontName = 64;
constexpr int kMaxWordLength = 32;

struct State {
    bool Bold = false, Italic = false, Underline = false;
    int HalfPoints = 0;
    int ColorIndex = 0;
    bool Skip = false;        // inside a destination whose text is not shown
    bool ColorTable = false;  // inside \colortbl
    bool FontTable = false;   // inside \fonttbl
    bool FontAside = false;   // inside a \* group of a font entry (\panose, \falt): not its name
    bool ListText = false;    // inside \listtext or \pntext: a list item's bullet or number
    int Font = -1;            // \f: number in the font table, -1 none
    int UnicodeSkip = 1;      // \uc: fallback characters that follow each \u
    RtfAlignment Alignment = raLeft;
};

// The fonts whose letters are pictures: a list's bullet written in one of them is a byte of the
// font, not a character of the code page.
enum FontKind { fontText, fontSymbol, fontWingdings };

struct FontEntry {
    int Number = -1;
    bool SymbolCharset = false;   // \fcharset2
    std::string Name;
};

FontKind KindOfFont(const FontEntry& f)
{
    std::string name;
    for (char c : f.Name)
        if (c != ' ')
            name += char(std::tolower(static_cast<unsigned char>(c)));
    if (name.rfind("wingdings", 0) == 0)
        return fontWingdings;
    if (name == "symbol" || f.SymbolCharset)
        return fontSymbol;
    return fontText;
}

// The bullet a list item shows for a byte of a symbol font (Word's and WordPad's usual ones);
// another byte of such a font in a bullet's place still shows as a bullet.
QChar ListMark(FontKind kind, char16_t c)
{
    // A symbol font's byte written as a character of the private area, U+F020 to U+F0FF.
    if (c >= 0xF020 && c <= 0xF0FF) {
        c = char16_t(c - 0xF000);
        if (kind == fontText)
            kind = fontSymbol;
    }
    if (kind == fontText)
        return QChar(c);
    if (c <= u' ')
        return QChar(c);   // the blank or tab after the bullet
    if (kind == fontWingdings) {
        switch (c) {
        case 0x6C: return QChar(char16_t(0x25CF));   // black circle
        case 0x6E: return QChar(char16_t(0x25A0));   // black square
        case 0x71: return QChar(char16_t(0x2751));   // shadowed square
        case 0x76: return QChar(char16_t(0x2756));   // diamond of four
        case 0xA7: return QChar(char16_t(0x25AA));   // small square
        case 0xD8: return QChar(char16_t(0x27A2));   // arrowhead
        case 0xFC: return QChar(char16_t(0x2713));   // check mark
        default: break;
        }
    }
    return QChar(char16_t(0x2022));
}

struct ColorEntry {
    bool Auto = true;
    TColor Color = clBlack;
};

bool IsSkippedDestination(const char* w)
{
    static const char* const kSkipped[] = {
        "fonttbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "datastore", "latentstyles", "filetbl", "pgdsctbl", "mmathPr",
        "nonshppict", "shp", "shpinst", "bkmkstart", "bkmkend", "comment", "private", "template",
        "title", "author", "operator", "subject", "keywords", "doccomm", "xe", "tc", "txe",
        "objdata", "blipuid", "passwordhash", "wgrffmtfilter", "pn", "pntxta",
        "pntxtb", "atnid", "atnauthor", "annotation", "userprops", "docvar"};
    for (const char* s : kSkipped)
        if (std::strcmp(s, w) == 0)
            return true;
    return false;
}

class Reader {
public:
    explicit Reader(const std::string& in) : in_(in) {}

    RtfDocument Run()
    {
        doc_.IsRtf = true;
        size_t n = in_.size();
        while (pos_ < n && !done_ && !full_) {
            unsigned char c = static_cast<unsigned char>(in_[pos_++]);
            switch (c) {
            case '{': OpenGroup(); break;
            case '}': CloseGroup(); break;
            case '\\': Control(); break;
            case '\r':
            case '\n':
            case '\0': break;
            default: Text(FromAnsi(c)); break;
            }
        }
        // A document cut short still shows its last paragraph.
        if (!para_.Runs.empty() && !full_)
            EndParagraph();
        // Only text past a bound counts as left out, not the closing of the groups after it.
        if (full_ && HasTextAfter(pos_))
            doc_.Truncated = true;
        return std::move(doc_);
    }

private:
    State& Top() { return stack_.empty() ? outside_ : stack_.back(); }

    void OpenGroup()
    {
        unicodePending_ = 0;
        if (stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        State s = Top();
        stack_.push_back(s);
    }

    void CloseGroup()
    {
        unicodePending_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.empty())
            return;   // a stray closing brace: passed over
        if (stack_.back().ColorTable)
            FinishColorEntry(false);
        stack_.pop_back();
        if (stack_.empty())
            done_ = true;   // the document's own group has ended
    }

    void Control()
    {
        size_t n = in_.size();
        if (pos_ >= n)
            return;
        unsigned char c = static_cast<unsigned char>(in_[pos_]);
        if (std::isalpha(c)) {
            Word();
            return;
        }
        ++pos_;
        switch (c) {
        case '\'': Hex(); break;
        case '\\':
        case '{':
        case '}': Text(QChar(char16_t(c))); break;
        case '~': Text(QChar(char16_t(0xA0))); break;
        case '_': Text(QChar(u'-')); break;
        case '*':
            Top().Skip = true;
            if (Top().FontTable)
                Top().FontAside = true;
            break;
        case '\r':
        case '\n':
            if (!Consumed())
                Paragraph();
            break;
        default: break;   // \- optional hyphen, \| \: and unknown symbols
        }
    }

    void Hex()
    {
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < in_.size()) {
            int d = HexDigit(in_[pos_]);
            if (d < 0)
                break;
            value = value * 16 + d;
            ++digits;
            ++pos_;
        }
        if (digits > 0)
            Text(FromAnsi(static_cast<unsigned char>(value)));
    }

    static int HexDigit(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    }

    void Word()
    {
        size_t n = in_.size();
        char word[kMaxWordLength + 1];
        int len = 0;
        while (pos_ < n && std::isalpha(static_cast<unsigned char>(in_[pos_]))) {
            if (len < kMaxWordLength)
                word[len++] = in_[pos_];
            ++pos_;
        }
        word[len] = 0;
        bool hasParam = false, negative = false;
        int64_t param = 0;
        if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n && std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < n && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            // Saturate: a run of digits must not overflow.
            if (param < 100000000000LL)
                param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            param = -param;
        param = std::clamp<int64_t>(param, INT32_MIN, INT32_MAX);
        if (pos_ < n && in_[pos_] == ' ')
            ++pos_;
        if (std::strcmp(word, "bin") == 0) {
            // Binary data is never text, whatever group it stands in.
            size_t skip = hasParam && param > 0 ? size_t(param) : 0;
            pos_ += std::min(skip, n - pos_);
            return;
        }
        if (Consumed())
            return;
        Apply(word, hasParam, int(param));
    }

    // After \u the fallback characters are passed over; a control word counts as one.
    bool Consumed()
    {
        if (unicodePending_ > 0) {
            --unicodePending_;
            return true;
        }
        return false;
    }

    void Apply(const char* w, bool hasParam, int p)
    {
        State& s = Top();
        auto is = [w](const char* name) { return std::strcmp(w, name) == 0; };
        auto on = [&] { return !hasParam || p != 0; };
        if (is("colortbl")) {
            s.ColorTable = true;
            s.Skip = true;
            colors_.clear();
            entry_ = ColorEntry();
            return;
        }
        if (is("fonttbl")) {
            s.FontTable = true;
            s.Skip = true;
            fonts_.clear();
            font_ = FontEntry();
            return;
        }
        if (IsSkippedDestination(w)) {
            s.Skip = true;
            return;
        }
        if (s.FontTable) {
            if (is("f") && hasParam) {
                font_ = FontEntry();
                font_.Number = p;
            } else if (is("fcharset")) {
                font_.SymbolCharset = p == 2;
            }
            return;
        }
        // The text of a list item's bullet or number as the writer drew it; its definitions in
        // \listtable and \pn stay passed over.
        if (is("listtext") || is("pntext")) {
            s.ListText = true;
            return;
        }
        if (s.ColorTable) {
            int v = std::clamp(p, 0, 255);
            if (is("red")) { entry_.Auto = false; entry_.Color = (entry_.Color & 0xFFFF00) | TColor(v); }
            else if (is("green")) { entry_.Auto = false; entry_.Color = (entry_.Color & 0xFF00FF) | TColor(v) << 8; }
            else if (is("blue")) { entry_.Auto = false; entry_.Color = (entry_.Color & 0x00FFFF) | TColor(v) << 16; }
            return;
        }
        if (is("par") || is("sect") || is("page") || is("row")) Paragraph();
        else if (is("line")) Text(QChar(u'\n'));
        else if (is("tab") || is("cell")) Text(QChar(u'\t'));
        else if (is("b")) s.Bold = on();
        else if (is("i")) s.Italic = on();
        else if (is("ul") || is("uld") || is("uldb") || is("ulw") || is("ulth")) s.Underline = on();
        else if (is("ulnone")) s.Underline = false;
        else if (is("fs")) s.HalfPoints = hasParam ? std::clamp(p, 2, 3276) : 24;
        else if (is("cf")) s.ColorIndex = hasParam ? std::max(p, 0) : 0;
        else if (is("plain")) { s.Bold = s.Italic = s.Underline = false; s.HalfPoints = 0; s.ColorIndex = 0; s.Font = defaultFont_; }
        else if (is("f")) s.Font = hasParam ? p : -1;
        else if (is("deff")) { defaultFont_ = hasParam ? p : -1; s.Font = defaultFont_; }
        else if (is("pard")) s.Alignment = raLeft;
        else if (is("ql")) s.Alignment = raLeft;
        else if (is("qc")) s.Alignment = raCenter;
        else if (is("qr")) s.Alignment = raRight;
        else if (is("qj")) s.Alignment = raJustify;
        else if (is("uc")) s.UnicodeSkip = hasParam ? std::clamp(p, 0, 16) : 1;
        else if (is("u")) Unicode(hasParam ? p : 0);
        else if (is("emdash")) Text(QChar(char16_t(0x2014)));
        else if (is("endash")) Text(QChar(char16_t(0x2013)));
        else if (is("bullet")) Text(QChar(char16_t(0x2022)));
        else if (is("lquote")) Text(QChar(char16_t(0x2018)));
        else if (is("rquote")) Text(QChar(char16_t(0x2019)));
        else if (is("ldblquote")) Text(QChar(char16_t(0x201C)));
        else if (is("rdblquote")) Text(QChar(char16_t(0x201D)));
        else if (is("emspace") || is("enspace") || is("qmspace")) Text(QChar(u' '));
    }

    void Unicode(int code)
    {
        // The parameter is a signed 16-bit value: negative numbers stand for 32768..65535.
        if (code < 0)
            code += 65536;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        if (code != 0)
            Text(QChar(char16_t(code)));
        unicodePending_ = Top().UnicodeSkip;
    }

    void Text(QChar ch)
    {
        if (Consumed())
            return;
        State& s = Top();
        if (s.ColorTable) {
            if (ch == u';')
                FinishColorEntry(true);
            return;
        }
        if (s.FontTable) {
            if (!s.FontAside)
                FontNameCharacter(ch);
            return;
        }
        if (s.Skip || stack_.empty())
            return;
        if (s.ListText)
            ch = ListMark(KindOf(s.Font), ch.unicode());
        if (!Room())
            return;
        para_.Alignment = s.Alignment;
        bool hasColor = false;
        TColor color = clBlack;
        if (s.ColorIndex >= 0 && size_t(s.ColorIndex) < colors_.size() && !colors_[s.ColorIndex].Auto) {
            hasColor = true;
            color = colors_[s.ColorIndex].Color;
        }
        if (!para_.Runs.empty()) {
            RtfRun& last = para_.Runs.back();
            if (last.Bold == s.Bold && last.Italic == s.Italic && last.Underline == s.Underline &&
                last.HalfPoints == s.HalfPoints && last.HasColor == hasColor && (!hasColor || last.Color == color)) {
                last.Text.append(ch);
                Taken();
                return;
            }
        }
        if (runs_ >= kRtfMaxRuns) {
            Full();
            return;
        }
        ++runs_;
        Taken();
        RtfRun run;
        run.Bold = s.Bold;
        run.Italic = s.Italic;
        run.Underline = s.Underline;
        run.HalfPoints = s.HalfPoints;
        run.HasColor = hasColor;
        run.Color = color;
        run.Text = QString(ch);
        para_.Runs.push_back(std::move(run));
    }

    void FontNameCharacter(QChar ch)
    {
        if (ch != u';') {
            if (font_.Name.size() < size_t(kMaxFontName))
                font_.Name += char(ch.toLatin1());
            return;
        }
        if (font_.Number >= 0 && (fonts_.size() < kMaxFonts || fonts_.count(font_.Number)))
            fonts_[font_.Number] = KindOfFont(font_);
        font_ = FontEntry();
    }

    FontKind KindOf(int number) const
    {
        auto it = fonts_.find(number);
        return it == fonts_.end() ? fontText : it->second;
    }

    void FinishColorEntry(bool ended)
    {
        if (!ended && entry_.Auto)
            return;   // nothing after the last ';'
        if (colors_.size() < kMaxColors)
            colors_.push_back(entry_);
        entry_ = ColorEntry();
    }

    void Paragraph()
    {
        State& s = Top();
        if (s.Skip || stack_.empty())
            return;
        para_.Alignment = s.Alignment;
        EndParagraph();
    }

    void EndParagraph()
    {
        if (doc_.Paragraphs.size() >= kRtfMaxParagraphs) {
            Full();
            return;
        }
        doc_.Paragraphs.push_back(std::move(para_));
        para_ = RtfParagraph();
        paraChars_ = 0;
        if (doc_.Paragraphs.size() >= kRtfMaxParagraphs)
            Full();
    }

    // Whether one more character fits: a paragraph at its length takes no more (the rest of it
    // is left out), a document at its length ends there.
    bool Room()
    {
        if (chars_ >= kRtfMaxCharacters) {
            Full();
            return false;
        }
        if (paraChars_ >= kRtfMaxParagraphLength) {
            doc_.Truncated = true;
            return false;
        }
        return true;
    }

    void Taken()
    {
        ++chars_;
        ++paraChars_;
    }

    // The document holds all it can: reading stops. The paragraph under way is kept.
    void Full()
    {
        if (full_)
            return;
        if (!para_.Runs.empty() && doc_.Paragraphs.size() < kRtfMaxParagraphs) {
            doc_.Paragraphs.push_back(std::move(para_));
            para_ = RtfParagraph();
        }
        full_ = true;
    }

    // Whether anything but group ends and line ends follows: a document that ends just where a
    // bound is reached has lost nothing.
    bool HasTextAfter(size_t from) const
    {
        for (size_t i = from; i < in_.size(); ++i) {
            const char c = in_[i];
            if (c != '}' && c != '\r' && c != '\n' && c != ' ' && c != '\0')
                return true;
        }
        return false;
    }

    const std::string& in_;
    size_t pos_ = 0;
    bool done_ = false;
    std::vector<State> stack_;
    State outside_;
    size_t overflow_ = 0;
    int unicodePending_ = 0;
    std::vector<ColorEntry> colors_;
    ColorEntry entry_;
    std::unordered_map<int, FontKind> fonts_;
    FontEntry font_;
    int defaultFont_ = -1;
    RtfParagraph para_;
    RtfDocument doc_;
    bool full_ = false;
    size_t chars_ = 0;
    size_t paraChars_ = 0;
    size_t runs_ = 0;
};

bool LooksLikeRtf(const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.compare(i, 5, "{\\rtf") == 0;
}

}

QString RtfParagraph::PlainText() const
{
    QString s;
    for (const RtfRun& r : Runs)
        s += r.Text;
    return s;
}

QString RtfDocument::PlainText() const
{
    QStringList lines;
    for (const RtfParagraph& p : Paragraphs)
        lines << p.PlainText();
    return lines.join(u'\n');
}

RtfDocument PlainTextDocument(const std::string& bytes)
{
    RtfDocument doc;
    QString line;
    bool open = false;
    size_t chars = 0;
    auto end = [&] {
        RtfParagraph p;
        if (!line.isEmpty()) {
            RtfRun r;
            r.Text = line;
            p.Runs.push_back(std::move(r));
        }
        doc.Paragraphs.push_back(std::move(p));
        line.clear();
        open = false;
    };
    size_t i = 0;
    for (; i < bytes.size() && doc.Paragraphs.size() < kRtfMaxParagraphs; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            end();
        } else if (c == '\n') {
            end();
        } else if (chars >= kRtfMaxCharacters) {
            break;
        } else if (size_t(line.size()) >= kRtfMaxParagraphLength) {
            doc.Truncated = true;   // the rest of this line is left out
        } else if (c != 0) {
            line.append(FromAnsi(c));
            ++chars;
            open = true;
        } else {
            open = true;
        }
    }
    if (i < bytes.size())
        doc.Truncated = true;
    if (open && doc.Paragraphs.size() < kRtfMaxParagraphs)
        end();
    return doc;
}

bool RtfGroupsClosed(const std::string& bytes)
{
    if (!LooksLikeRtf(bytes))
        return true;
    const size_t n = bytes.size();
    size_t depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth > 0 && --depth == 0)
                return true;   // the document's own group has ended
        } else if (c == '\\' && i + 1 < n) {
            if (!std::isalpha(static_cast<unsigned char>(bytes[i + 1]))) {
                ++i;   // an escaped brace or backslash, or a control symbol
                continue;
            }
            size_t j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(bytes[j])))
                ++j;
            const bool bin = j - (i + 1) == 3 && bytes.compare(i + 1, 3, "bin") == 0;
            uint64_t count = 0;
            if (j < n && bytes[j] == '-')
                ++j;
            while (j < n && std::isdigit(static_cast<unsigned char>(bytes[j]))) {
                if (count < (uint64_t(1) << 40))
                    count = count * 10 + uint64_t(bytes[j] - '0');
                ++j;
            }
            if (j < n && bytes[j] == ' ')
                ++j;
            i = j - 1;
            if (bin) {
                // Binary data holds any byte, braces too; data that runs past the end is cut.
                if (count > n - j)
                    return false;
                i += size_t(count);
            }
        }
    }
    return false;
}

RtfDocument ParseRtf(const std::string& bytes)
{
    if (!LooksLikeRtf(bytes))
        return PlainTextDocument(bytes);
    return Reader(bytes).Run();
}
