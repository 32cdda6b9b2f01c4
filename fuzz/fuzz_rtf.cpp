// The RTF reader takes news files from the network: any bytes give a document, and what it
// holds stays within what the bytes can carry. Every character shown comes from at least one
// byte of the file, every run holds text, and a file that is not RTF comes back as its lines.
#include "core/codepage.h"
#include "support/check.h"
#include "ui/rtf.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Lines of plain text as the window shows them: CR LF, CR or LF end a line, a NUL shows
// nothing (but makes a line), and a line break at the very end opens no line after it.
QString PlainLines(const std::string& bytes)
{
    QString s;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        open = c != '\r' && c != '\n';
        if (!open)
            s += u'\n';
        else if (c != 0)
            s += QChar(AnsiChar(c));
    }
    if (!open && s.endsWith(u'\n'))
        s.chop(1);
    return s;
}

bool StartsRtf(const std::string& bytes)
{
    const size_t i = bytes.find_first_not_of(" \t\r\n");
    return i != std::string::npos && bytes.compare(i, 5, "{\\rtf") == 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const RtfDocument d = ParseRtf(bytes);
    FUZZ_CHECK(d.IsRtf == StartsRtf(bytes));
    FUZZ_CHECK(d.Paragraphs.size() <= size + 1);
    size_t characters = 0;
    for (const RtfParagraph& p : d.Paragraphs) {
        FUZZ_CHECK(p.Runs.size() <= size);
        for (const RtfRun& r : p.Runs) {
            FUZZ_CHECK(!r.Text.isEmpty());
            FUZZ_CHECK(r.HalfPoints == 0 || (r.HalfPoints >= 2 && r.HalfPoints <= 3276));
            characters += size_t(r.Text.size());
        }
        FUZZ_CHECK(characters <= size);
    }
    const QString text = d.PlainText();
    FUZZ_CHECK(size_t(text.size()) == characters + (d.Paragraphs.empty() ? 0 : d.Paragraphs.size() - 1));
    if (!d.IsRtf) {
        FUZZ_CHECK(text == PlainLines(bytes));
        for (const RtfParagraph& p : d.Paragraphs)
            FUZZ_CHECK(p.Runs.size() <= 1 && (p.Runs.empty() || p.Runs[0] == RtfRun{p.Runs[0].Text}));
    }
    return 0;
}
