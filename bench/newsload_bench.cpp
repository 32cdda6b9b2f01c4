// Loading a news document into the news window's rich edit, laid out as it is shown: one
// paragraph of many formatting runs, and the same runs over many paragraphs. Prints the time for
// 5,000, 20,000 and 80,000 runs (or the counts given as arguments) and the time per thousand
// runs, which stays about the same when the load takes time in proportion to the document.
// Then the news as the news window loads it (within its bounds), for documents from 20 KB to the
// news bound: a page of ordinary news, empty paragraphs, and one paragraph of runs; the time per
// megabyte stays the same or falls as the documents grow (past the bounds the reader stops).
// With "--news-only" only the second table is printed.
#include "core/files.h"
#include "dialogs/welcome.h"
#include "ui/forms.h"
#include "ui/richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Runs that each differ from the one before: bold, italic, coloured and sized in turn.
std::string Document(int runs, bool oneParagraph)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red200\\green0\\blue0;}";
    static const char* const kStyles[] = {"\\b", "\\i", "\\cf1", "\\fs28", "\\ul"};
    for (int i = 0; i < runs; ++i) {
        s += "{";
        s += kStyles[i % 5];
        s += " word" + std::to_string(i) + "}";
        s += oneParagraph ? " " : "\\par\r\n";
    }
    return s + "\\par}";
}

// A document of about the given size of one kind.
std::string SizedDocument(const char* kind, size_t bytes)
{
    std::string s = "{\\rtf1\\ansi ";
    const std::string k = kind;
    const std::string piece = k == "news" ? "{\\b Jackpot} night every Friday at the game site.\\par\r\n"
        : k == "paragraphs" ? "\\par"
        : "{\\b ab}{\\i cd}";
    while (s.size() + piece.size() + 6 < bytes)
        s += piece;
    return s + (k == "runs" ? "\\par}" : "}");
}

double LoadMs(TRichEdit& edit, const std::string& file, size_t maxBytes = 0)
{
    QElapsedTimer t;
    t.start();
    edit.LoadFromFile(file, maxBytes);
    // Laid out whole, as the window does when it is shown and scrolled through.
    edit.Editor()->document()->documentLayout()->documentSize();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    std::vector<int> counts;
    bool newsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--news-only")
            newsOnly = true;
        else
            counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty())
        counts = {5000, 20000, 80000};
    TForm form;
    form.SetBounds(0, 0, 513, 290);
    TRichEdit* edit = new TRichEdit(&form);
    edit->SetAlign(alClient);
    edit->SetScrollBars(ssBoth);
    form.Show();
    if (!newsOnly) {
        std::printf("runs     one paragraph ms  per 1000   many paragraphs ms  per 1000\n");
        for (int runs : counts) {
            double ms[2];
            for (int many = 0; many < 2; ++many) {
                const std::string name = "news" + std::to_string(many) + ".rtf";
                std::ofstream(name, std::ios::binary) << Document(runs, many == 0);
                ms[many] = LoadMs(*edit, name);
            }
            std::printf("%6d  %16.1f  %8.1f  %18.1f  %8.1f\n", runs, ms[0], ms[0] * 1000 / runs, ms[1],
                ms[1] * 1000 / runs);
            std::fflush(stdout);
        }
    }

    // The news as the window loads it, up to the bound of what it takes.
    // Once before the table, so that the fonts and the editor are set up before the first figure.
    std::ofstream("default.rtf", std::ios::binary) << SizedDocument("news", 20 * 1024);
    LoadMs(*edit, "default.rtf", kNewsMaxBytes);
    std::printf("\nnews document        bytes     load ms   ms per MB  paragraphs  cut\n");
    const size_t sizes[] = {20 * 1024, 80 * 1024, 320 * 1024, 1280 * 1024, 5 * 1024 * 1024, kNewsMaxBytes};
    for (const char* kind : {"news", "paragraphs", "runs"}) {
        for (size_t size : sizes) {
            const std::string doc = SizedDocument(kind, size);
            std::ofstream("default.rtf", std::ios::binary) << doc;
            const double ms = LoadMs(*edit, "default.rtf", kNewsMaxBytes);
            // The scenario ran: the window holds a document, and one past a bound says it is cut.
            const RtfDocument& shown = edit->Document();
            if (shown.Paragraphs.empty() || shown.Paragraphs.size() > kRtfMaxParagraphs ||
                shown.PlainText().size() > qsizetype(kRtfMaxCharacters + kRtfMaxParagraphs)) {
                std::fprintf(stderr, "the %s document of %zu bytes was not loaded as the window loads it\n", kind, doc.size());
                return 1;
            }
            std::printf("%-14s  %11zu  %10.1f  %10.1f  %10zu  %s\n", kind, doc.size(), ms,
                ms * 1024 * 1024 / double(doc.size()), shown.Paragraphs.size(), shown.Truncated ? "yes" : "no");
            std::fflush(stdout);
        }
    }
    return 0;
}
