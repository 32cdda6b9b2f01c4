// Loading a news document into the news window's rich edit, laid out as it is shown: one
// paragraph of many formatting runs, and the same runs over many paragraphs. Prints the time for
// 5,000, 20,000 and 80,000 runs (or the counts given as arguments) and the time per thousand
// runs, which stays about the same when the load takes time in proportion to the document.
#include "core/files.h"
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

double LoadMs(TRichEdit& edit, const std::string& file)
{
    QElapsedTimer t;
    t.start();
    edit.LoadFromFile(file);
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
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {5000, 20000, 80000};
    TForm form;
    form.SetBounds(0, 0, 513, 290);
    TRichEdit* edit = new TRichEdit(&form);
    edit->SetAlign(alClient);
    edit->SetScrollBars(ssBoth);
    form.Show();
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
    return 0;
}
