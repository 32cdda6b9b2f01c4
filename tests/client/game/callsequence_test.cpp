// The call sequence and the jackpot table as pure rules: what is stored, what each reveal step
// does, and the jackpot text of every call.
#include "core/exceptions.h"
#include "game/callsequence.h"
#include "game/jackpottable.h"

#include <gtest/gtest.h>

namespace {
String Calls(int n)
{
    String s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(51 + i % 75);
    return s;
}
}

TEST(CallSequence, StoredCallsEndWithTheTerminatorInsideTheBuffer)
{
    struct Case {
        int sent, stored;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{79, 79}, Case{80, 80}, Case{81, 80}, Case{200, 80}}) {
        CallBuffer b;
        ClearCallSequence(b);
        EXPECT_EQ(StoreCallSequence(b, Calls(c.sent)), c.stored) << c.sent;
        EXPECT_EQ(b[c.stored], '\0') << c.sent;
        for (int p = 0; p < c.stored; ++p)
            ASSERT_EQ(b[p], static_cast<char>(51 + p % 75)) << c.sent << " at " << p;
        for (int p = c.stored + 1; p <= 80; ++p)
            ASSERT_EQ(b[p], '0') << c.sent << " at " << p;
    }
}

TEST(CallSequence, BallLettersAndNames)
{
    EXPECT_EQ(BallText(1), "B1");
    EXPECT_EQ(BallText(15), "B15");
    EXPECT_EQ(BallText(16), "I16");
    EXPECT_EQ(BallText(45), "N45");
    EXPECT_EQ(BallText(46), "G46");
    EXPECT_EQ(BallText(75), "O75");
    for (int n : {0, -18, 76, 205})
        EXPECT_EQ(BallText(n), ".") << n;
    EXPECT_EQ(BallOfCode('3'), 1);
    EXPECT_EQ(BallOfCode('}'), 75);
    EXPECT_EQ(BallOfCode(' '), -18);
    EXPECT_EQ(BallOfCode('\xff'), 205);
}

TEST(CallSequence, EachRevealStepByTheStateBeforeIt)
{
    CallBuffer full;
    ClearCallSequence(full);
    const int n = StoreCallSequence(full, Calls(50));
    CallBuffer none;
    ClearCallSequence(none);
    const int zero = StoreCallSequence(none, "");
    CallBuffer secondIsZero;
    ClearCallSequence(secondIsZero);
    StoreCallSequence(secondIsZero, "30" + Calls(10));
    CallBuffer three;
    ClearCallSequence(three);
    StoreCallSequence(three, Calls(3));
    CallBuffer one;
    ClearCallSequence(one);
    StoreCallSequence(one, Calls(1));
    struct Case {
        const CallBuffer* b;
        int count, index, bingo, end;
        RevealStep step;
    };
    const Case cases[] = {
        {&full, n, 0, 20, 30, rsNextCall},
        {&full, n, 19, 20, 30, rsNextCall},
        {&full, n, 20, 20, 30, rsBingo},
        {&full, n, 30, 20, 30, rsGameOver},
        {&full, n, 30, 30, 30, rsGameOver},   // both equal: the end comes first, no bingo
        {&full, n, 0, 20, -1, rsGameOver},    // a negative end never hangs the game
        {&full, n, 49, 75, 200, rsNextCall},
        {&full, n, 50, 75, 200, rsGameOver},  // an end past the calls sent: where they end
        {&none, zero, 0, 75, 10, rsNextCall}, // the terminator is passed ...
        {&none, zero, 1, 75, 10, rsMissingCalls},   // ... and the second call is missing
        {&secondIsZero, 12, 1, 5, 10, rsMissingCalls},
        {&secondIsZero, 12, 2, 5, 10, rsNextCall},
        // The bingo at the last call sent is announced before the run-out ends the game.
        {&three, 3, 3, 3, 75, rsBingo},
        {&three, 3, 3, 2, 75, rsGameOver},
        {&three, 3, 75, 3, 75, rsGameOver},   // the step after that bingo
        // One call is no missing call data: its terminator stands at position 1, not "0".
        {&one, 1, 1, 5, 75, rsGameOver},
        {&one, 1, 1, 1, 75, rsBingo},
        {&one, 1, 0, 5, 75, rsNextCall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextRevealStep(*c.b, c.count, c.index, c.bingo, c.end), c.step)
            << c.count << " " << c.index << " " << c.bingo << " " << c.end;
    // All 80 calls: the 80th is revealed from position 79, and the game ends before position 80.
    CallBuffer most;
    ClearCallSequence(most);
    const int m = StoreCallSequence(most, Calls(120));
    EXPECT_EQ(NextRevealStep(most, m, 79, 100, 100), rsNextCall);
    EXPECT_EQ(NextRevealStep(most, m, 80, 100, 100), rsGameOver);
}

TEST(JackpotTable, ValuesAreReadAfterTheFirstKeyUpToTheirBracket)
{
    EXPECT_EQ(JackpotValue("SA:", "SA:500.00]F:50]"), "500.00");
    EXPECT_EQ(JackpotValue("X:", "SA:500.00]"), "");
    EXPECT_EQ(JackpotValue("SA:", "SA:500.00"), "");   // no bracket
    EXPECT_EQ(JackpotValue("SA:", "SA:" + String(255, 'x') + "]"), String(255, 'x'));
    EXPECT_EQ(JackpotValue("SA:", "SA:" + String(256, 'x') + "]"), "");
    // An "F:" inside another value is found first.
    EXPECT_EQ(JackpotValue("F:", "SA:HALF:9]F:50]"), "9");
}

TEST(JackpotTable, EachCallGetsItsText)
{
    JackpotTextTable t;
    ParseJackpotTable("junk SA:500.00]F:50]FA:250.00]V1:5000.00]V76:9.99]", t);
    EXPECT_EQ(t[1], "5000.00");
    for (int n = 2; n <= 49; ++n)
        ASSERT_EQ(t[n], "500.00") << n;
    for (int n = 50; n <= 75; ++n)
        ASSERT_EQ(t[n], "250.00") << n;
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[76], "");   // call 76 is never read

    for (const char* f : {"1", "0", "-5"}) {
        JackpotTextTable u;
        ParseJackpotTable(String("SA:a]F:") + f + "]FA:b]", u);
        EXPECT_EQ(u[1], "b") << f;
        EXPECT_EQ(u[75], "b") << f;
    }
    JackpotTextTable late;
    ParseJackpotTable("SA:a]F:76]FA:b]", late);
    EXPECT_EQ(late[75], "a");
}

TEST(JackpotTable, AFirstCallThatIsNoNumberWritesNothing)
{
    JackpotTextTable t;
    ParseJackpotTable("SA:a]F:10]FA:b]", t);
    for (const char* table : {"SA:x]FA:y]", "SA:x]F:ten]FA:y]", "SA:x]F:]FA:y]"}) {
        EXPECT_THROW(ParseJackpotTable(table, t), EConvertError) << table;
        EXPECT_EQ(t[1], "a") << table;
        EXPECT_EQ(t[10], "b") << table;
    }
}

TEST(JackpotTable, ACallIndexPastTheTableHasNoText)
{
    JackpotTextTable t;
    ParseJackpotTable("SA:a]F:10]FA:b]", t);
    EXPECT_EQ(JackpotText(t, 9), "a");
    EXPECT_EQ(JackpotText(t, 75), "b");
    EXPECT_EQ(JackpotText(t, 76), "");
    EXPECT_EQ(JackpotText(t, 77), "");
    EXPECT_EQ(JackpotText(t, 5000), "");
    EXPECT_EQ(JackpotText(t, -1), "");
}
