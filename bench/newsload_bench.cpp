// Loading a news document into the news window's rich edit, laid out as it is shown: one
// paragraph of many formatted words, and the same words a paragraph each. Prints the time for
// 200, 400 and 800 words (or the counts given as arguments) and the time per thousand words
// kept, which stays about the same when the load takes time in proportion to the document. The
// default counts lie within the reader's bounds (8,192 characters a paragraph, 4,096 runs,
// 2,000 paragraphs), and every row is checked to hold every word; a row past a bound says how
// many words were kept, and its rate counts those.
// Then the news as the news window loads it (within its bounds), for documents from 20 KB to the
// news bound: a page of ordinary news, empty paragraphs, and one paragraph of runs; the time per
// megabyte stays the same or falls as the documents grow (past the bounds the reader stops).
// Every time is the median of five loads, the best beside it. The files are written into a
// fresh temporary folder. With "--news-only" only the second table is printed.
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
#include <algorithm>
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

constexpr int kRounds = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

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
    // The documents are written into a folder of the benchmark's own, which goes with it.
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "newsload_bench: no temporary folder for the documents\n");
        return 1;
    }
    std::vector<int> counts;
    bool newsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--news-only")
            newsOnly = true;
        else
            counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty())
        counts = {200, 400, 800};
    TForm form;
    form.SetBounds(0, 0, 513, 290);
    TRichEdit* edit = new TRichEdit(&form);
    edit->SetAlign(alClient);
    edit->SetScrollBars(ssBoth);
    form.Show();
    if (!newsOnly) {
        std::printf("words   one paragraph ms (best)  per 1000  kept   many paragraphs ms (best)  per 1000  kept\n");
        for (int words : counts) {
            double median[2], best[2];
            int kept[2];
            bool cut[2];
            for (int many = 0; many < 2; ++many) {
                const std::string name = "news" + std::to_string(many) + ".rtf";
                std::ofstream(name, std::ios::binary) << Document(words, many == 0);
                std::vector<double> ms;
                for (int r = 0; r < kRounds; ++r)
                    ms.push_back(LoadMs(*edit, name));
                median[many] = Median(ms);
                best[many] = Best(ms);
                // The words the window holds: all of them, or the reader says it cut the document.
                const QString text = edit->Document().PlainText();
                kept[many] = int(text.count(QStringLiteral("word")));
                cut[many] = edit->Document().Truncated;
                const bool last = text.contains(QStringLiteral("word%1").arg(words - 1));
                if (kept[many] == 0 || (!cut[many] && (kept[many] != words || !last))) {
                    std::fprintf(stderr, "the document of %d words (%s) kept %d of them without saying it was cut\n", words,
                        many ? "many paragraphs" : "one paragraph", kept[many]);
                    return 1;
                }
            }
            auto keptText = [&](int many) {
                return cut[many] ? std::to_string(kept[many]) + " (cut)" : std::string("all");
            };
            std::printf("%5d  %10.1f (%7.1f)  %8.1f  %-10s  %10.1f (%7.1f)  %8.1f  %s\n", words, median[0], best[0],
                median[0] * 1000 / kept[0], keptText(0).c_str(), median[1], best[1], median[1] * 1000 / kept[1],
                keptText(1).c_str());
            std::fflush(stdout);
        }
    }

    // The news as the window loads it, up to the bound of what it takes.
    // Once before the table, so that the fonts and the editor are set up before the first figure.
    std::ofstream("default.rtf", std::ios::binary) << SizedDocument("news", 20 * 1024);
    LoadMs(*edit, "default.rtf", kNewsMaxBytes);
    std::printf("\nnews document        bytes     load ms (best)   ms per MB  paragraphs  cut\n");
    const size_t sizes[] = {20 * 1024, 80 * 1024, 320 * 1024, 1280 * 1024, 5 * 1024 * 1024, kNewsMaxBytes};
    for (const char* kind : {"news", "paragraphs", "runs"}) {
        for (size_t size : sizes) {
            const std::string doc = SizedDocument(kind, size);
            std::ofstream("default.rtf", std::ios::binary) << doc;
            std::vector<double> times;
            for (int r = 0; r < kRounds; ++r)
                times.push_back(LoadMs(*edit, "default.rtf", kNewsMaxBytes));
            const double ms = Median(times);
            // The scenario ran: the window holds a document, and one past a bound says it is cut.
            const RtfDocument& shown = edit->Document();
            if (shown.Paragraphs.empty() || shown.Paragraphs.size() > kRtfMaxParagraphs ||
                shown.PlainText().size() > qsizetype(kRtfMaxCharacters + kRtfMaxParagraphs)) {
                std::fprintf(stderr, "the %s document of %zu bytes was not loaded as the window loads it\n", kind, doc.size());
                return 1;
            }
            std::printf("%-14s  %11zu  %8.1f (%7.1f)  %10.1f  %10zu  %s\n", kind, doc.size(), ms, Best(times),
                ms * 1024 * 1024 / double(doc.size()), shown.Paragraphs.size(), shown.Truncated ? "yes" : "no");
            std::fflush(stdout);
        }
    }
    return 0;
}
