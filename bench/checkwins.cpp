// Time of one bingo claim: the win check over the six card slots in play, four faces each, for
// every pattern class. Prints the time per claim, first for the rule alone, then through the card
// controls (which also refresh the marks and redraw their faces).
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/patterns.h"
#include "cards/wincheck.h"
#include "game/mainstate.h"

#include <QApplication>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct ClassCase {
    char cls;
    const char* code;
};
const std::array<ClassCase, 6> kClasses = {{
    {'A', "A03000012"},   // three lines
    {'B', "B0@@@@O12"},   // one L-shaped mask
    {'C', "C0@@@@O12"},   // the L and its three turns
    {'D', "D06000012"},   // 24 placements of a six-cell block
    {'E', "E00000012"},
    {'F', "F00000012"},
}};
constexpr int kSlots = 6;

// Marks of about two cells in three, different on every face; some faces win, most do not.
void MarkFaces(CardState& card, unsigned seed)
{
    for (int face = 1; face <= 4; ++face)
        for (int c = 0; c <= 4; ++c)
            for (int r = 0; r <= 4; ++r) {
                seed = seed * 1103515245u + 12345u;
                card.cellMark[face](c, r) = (seed >> 16) % 3 != 0 ? 1 : 0;
            }
}

template <typename F>
double NanosPerCall(F&& f)
{
    using Clock = std::chrono::steady_clock;
    int reps = 1;
    for (;;) {
        auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i)
            f();
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        if (ns > 2e8 || reps >= (1 << 24))
            return ns / reps;
        reps *= 4;
    }
}

volatile int sink;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindowState state;
    MainState = &state;

    std::printf("win check per claim, %d slots x 4 faces\n", kSlots);
    std::printf("%-6s %14s %18s %18s\n", "class", "rule (ns)", "hidden slots (us)", "shown slots (us)");

    std::vector<CardState> rules(kSlots);
    TPanel host(nullptr);
    host.SetBounds(0, 0, 800, 600);
    std::vector<CardPanel1*> panels;
    for (int k = 0; k < kSlots; ++k) {
        panels.push_back(new CardPanel1(&host));
        panels.back()->SetBounds(5, 25, 250, 262);
    }

    for (const ClassCase& c : kClasses) {
        DecodePatternCode(state, c.code);
        for (int k = 0; k < kSlots; ++k) {
            rules[size_t(k)].bought = true;
            rules[size_t(k)].cardCount = 4;
            MarkFaces(rules[size_t(k)], 7u * unsigned(k) + unsigned(c.cls));
        }
        double rule = NanosPerCall([&] {
            int wins = 0;
            for (CardState& card : rules) {
                wins += CheckFaceWins(card, state, 0, c.cls);
                card.cellColor[1].Fill(clWhite);   // keep every claim the same work
            }
            sink = wins;
        });

        auto claim = [&] {
            int wins = 0;
            for (CardPanel1* p : panels)
                wins += p->bingoCards[1]->CheckWins(0, c.cls);
            sink = wins;
        };
        for (int k = 0; k < kSlots; ++k) {
            BingoCard& card = *panels[size_t(k)]->bingoCards[1];
            card.cardCount = 4;
            String faces;
            for (int i = 0; i < 100; ++i)
                faces += char(51 + (i * 7 + k) % 75);
            card.LoadCards(faces, "bench");
            card.bought = true;
            for (int n = 1; n <= 75; n += 2)
                card.calledNumbers[(n - 1) / 15][n - 15 * ((n - 1) / 15)] = 1;
            MarkFaces(card, 7u * unsigned(k) + unsigned(c.cls));
        }
        for (CardPanel1* p : panels)
            p->Hide();
        double hidden = NanosPerCall(claim);
        for (CardPanel1* p : panels)
            p->Show();
        double shown = NanosPerCall(claim);
        std::printf("%-6c %14.0f %18.1f %18.1f\n", c.cls, rule, hidden / 1000.0, shown / 1000.0);
    }
    MainState = nullptr;
    return 0;
}
