// Time of one bingo claim: the win check over the six card slots in play, four faces each, for
// every pattern class. Prints the time per claim, first for the rule alone, then through the card
// controls (which also refresh the marks and redraw their faces). Each time is the median of
// five measurements, the best beside it. A class's row is printed only once the three ways have
// checked all 24 faces and found the same wins (the number is printed too; class "E" never
// wins, and the marks let some faces of the other classes win).
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/patterns.h"
#include "cards/wincheck.h"
#include "game/mainstate.h"

#include <QApplication>
#include <algorithm>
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
constexpr int kRounds = 5;

// Median and best of kRounds measurements, in the unit given.
struct Figure {
    double median, best;
};
template <typename F>
Figure Measure(F&& f, double unit)
{
    std::vector<double> v;
    for (int i = 0; i < kRounds; ++i)
        v.push_back(NanosPerCall(f) / unit);
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindowState state;
    MainState = &state;

    std::printf("win check per claim, %d slots x 4 faces\n", kSlots);
    std::printf("median (best) of %d measurements\n", kRounds);
    std::printf("%-6s %5s %22s %22s %22s\n", "class", "wins", "rule (ns)", "hidden slots (us)", "shown slots (us)");

    std::vector<CardState> rules(kSlots);
    TPanel host(nullptr);
    host.SetBounds(0, 0, 800, 600);
    std::vector<CardPanel1*> panels;
    for (int k = 0; k < kSlots; ++k) {
        panels.push_back(new CardPanel1(&host));
        panels.back()->SetBounds(5, 25, 250, 262);
    }

    int anyWins = 0;
    for (const ClassCase& c : kClasses) {
        DecodePatternCode(state, c.code);
        // The slots as a game leaves them: about two numbers in three called, each face marked
        // where its numbers were called (so every claim finds the same marks: the check marks the
        // faces again from the calls), some faces winning and most not. The rule alone checks
        // copies of the same faces.
        for (int k = 0; k < kSlots; ++k) {
            BingoCard& card = *panels[size_t(k)]->bingoCards[1];
            card.cardCount = 4;
            String faces;
            for (int i = 0; i < 100; ++i)
                faces += char(51 + (i * 7 + k) % 75);
            card.LoadCards(faces, "bench");
            card.bought = true;
            for (int n = 1; n <= 75; ++n)
                card.calledNumbers[(n - 1) / 15][n - 15 * ((n - 1) / 15)] =
                    (unsigned(n) * 37u + unsigned(k) * 11u + unsigned(c.cls)) % 3 != 0 ? 1 : 0;
            card.RefreshMarks();
            rules[size_t(k)] = static_cast<const CardState&>(card);
        }
        auto ruleClaim = [&] {
            int wins = 0;
            for (CardState& card : rules) {
                wins += CheckFaceWins(card, state, 0, c.cls);
                card.cellColor[1].Fill(clWhite);   // keep every claim the same work
            }
            return wins;
        };
        const int ruleWins = ruleClaim();
        const Figure rule = Measure([&] { sink = ruleClaim(); }, 1.0);

        auto count = [&] {
            int wins = 0;
            for (CardPanel1* p : panels)
                wins += p->bingoCards[1]->CheckWins(0, c.cls);
            return wins;
        };
        auto claim = [&] { sink = count(); };
        for (CardPanel1* p : panels)
            p->Hide();
        const int hiddenWins = count();
        const Figure hidden = Measure(claim, 1000.0);
        for (CardPanel1* p : panels)
            p->Show();
        const int shownWins = count();
        const Figure shown = Measure(claim, 1000.0);
        const int lastWins = count();   // the timed claims left the faces as they found them
        // What was timed: six bought slots of four faces each, the same wins found every way.
        bool whole = true;
        for (CardPanel1* p : panels)
            whole = whole && p->bingoCards[1]->bought && p->bingoCards[1]->cardCount == 4;
        if (!whole || ruleWins != hiddenWins || ruleWins != shownWins || ruleWins != lastWins ||
            ruleClaim() != ruleWins || (c.cls == 'E' && ruleWins != 0) ||
            ruleWins > kSlots * 4) {
            std::fprintf(stderr, "class %c: the claims did not check what they should (rule %d wins, hidden slots %d, "
                "shown slots %d, every slot bought with four faces: %d)\n", c.cls, ruleWins, hiddenWins, shownWins, whole);
            return 1;
        }
        std::printf("%-6c %5d %12.0f (%7.0f) %12.1f (%7.1f) %12.1f (%7.1f)\n", c.cls, ruleWins, rule.median, rule.best,
            hidden.median, hidden.best, shown.median, shown.best);
        anyWins += ruleWins;
    }
    MainState = nullptr;
    if (anyWins == 0) {
        std::fprintf(stderr, "no face won in any class: the painting of a win was never timed\n");
        return 1;
    }
    return 0;
}
