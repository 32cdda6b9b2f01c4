// Reading news documents: a typical page and a large one, plain and heavily formatted.
#include "ui/rtf.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {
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

void BM_ParseRtf(benchmark::State& state)
{
    std::string doc = Document(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRtf(doc));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(BM_ParseRtf)->Args({50, 0})->Args({50, 1})->Args({10000, 0})->Args({10000, 1});
}

BENCHMARK_MAIN();
