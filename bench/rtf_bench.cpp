// Reading news documents: a typical page and a large one, plain and heavily formatted. Before
// a document is timed it is read once and checked: every paragraph kept, or, where the reader's
// bounds cut it, the label says how many were kept and the rates count only what was kept
// (paragraphs a second; bytes a second only for a document read whole). Five repetitions of each;
// the median and the least of them ("min": the best time, the lowest rate) are reported beside
// the mean. A document that was not read as written stops its row with the reason, and the
// program ends with 1.
#include "ui/rtf.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {
bool g_failed = false;

std::string Document(int paragraphs, bool formatted)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
    for (int i = 0; i < paragraphs; ++i) {
        if (formatted)
            s += "\\pard\\qc{\\b\\cf1\\fs28 Game " + std::to_string(i) + "}\\'e9 \\u8364? {\\i jackpot} ";
        s += "Tonight's special games start at eight with a bigger prize for every full card.\\par\r\n";
    }
    return s + "}";
}

// The paragraphs of the document that hold its text, read whole.
int TextParagraphs(const RtfDocument& d)
{
    return int(std::count_if(d.Paragraphs.begin(), d.Paragraphs.end(),
        [](const RtfParagraph& p) { return p.PlainText().contains(QStringLiteral("full card.")); }));
}

void BM_ParseRtf(benchmark::State& state)
{
    const int paragraphs = int(state.range(0));
    const std::string doc = Document(paragraphs, state.range(1) != 0);
    const RtfDocument once = ParseRtf(doc);
    const int kept = TextParagraphs(once);
    if (!once.IsRtf || kept == 0 || (!once.Truncated && kept != paragraphs) || kept > paragraphs) {
        g_failed = true;
        state.SkipWithError("the document was not read as it was written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRtf(doc));
    state.SetItemsProcessed(int64_t(state.iterations()) * kept);
    if (once.Truncated)
        state.SetLabel("cut by the reader's bounds: " + std::to_string(kept) + " of " + std::to_string(paragraphs) +
                       " paragraphs kept");
    else
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_ParseRtf)->Args({50, 0})->Args({50, 1})->Args({10000, 0})->Args({10000, 1})
    ->Repetitions(5)->ComputeStatistics("min", Least);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
