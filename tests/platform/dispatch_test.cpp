// Errors in event handlers end in the default error box, and the program goes on.
#include "core/application.h"
#include "core/checked.h"
#include "core/clock.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(Dispatch, OurExceptionReachesTheDefaultErrorBox)
{
    App().ClearMessages();
    App().Title = "KAVO Bingo";
    // Indices run 1 to 10, so writing a[11] throws; Dispatch turns that into one error box
    // captioned with the application title.
    CheckedArray<int, 1, 10> a;
    Dispatch([&] { a[11] = 1; });
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_TRUE(App().Messages()[0].IsError);
    EXPECT_EQ(App().Messages()[0].Text, "Range check error");
    EXPECT_EQ(App().Messages()[0].Caption, "KAVO Bingo");
    // LastError holds the latest error text, so this conversion failure replaces the range error
    // shown before.
    Dispatch([] { StrToInt("12x"); });
    EXPECT_EQ(App().LastError(), "'12x' is not a valid integer value");
}

TEST(Dispatch, TimerHandlerErrorDoesNotStopLaterTicks)
{
    App().ClearMessages();
    ManualClock clock;
    // The manual clock is installed before the timer exists and removed only after it is
    // destroyed, so ticks come only from Advance.
    Clock::Install(&clock);
    int ticks = 0;
    {
        TTimer t(1000);
        t.OnTimer = [&] {
            ++ticks;
            if (ticks == 1)
                throw EIntOverflow();
        };
        t.SetEnabled(true);
        // 3000 ms at a 1000 ms interval gives three ticks; reaching 3 shows the first tick's throw
        // did not stop the timer.
        clock.Advance(3000);
    }
    Clock::Install(nullptr);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(App().LastError(), "Integer overflow");
}

TEST(Dispatch, ClickHandlerErrorIsShownAndTheFormStaysUsable)
{
    App().ClearMessages();
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    TPanel* p = new TPanel(&form);
    p->SetBounds(10, 10, 50, 30);
    int clicks = 0;
    p->OnClick = [&](TObject*) {
        if (++clicks == 1)
            throw ERangeError();
    };
    form.Show();
    QTest::mouseClick(p->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The second click, at (5, 5) inside the 50 x 30 panel, still reaches the handler after the
    // first threw.
    QTest::mouseClick(p->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(App().LastError(), "Range check error");
}

TEST(StringHelpers, OneBasedCopyPosAndConversions)
{
    EXPECT_EQ(Copy("PPL!LOGINOK", 1, 3), "PPL");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    // Copy counts from 1: a start past the end gives "", a start of 0 acts as 1, and a negative
    // count gives "".
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 2, -1), "");
    // "OK" begins at the tenth character; an empty needle gives 0.
    EXPECT_EQ(Pos("OK", "PPL!LOGINOK"), 10);
    EXPECT_EQ(Pos("", "abc"), 0);
    // Cases cover trimmed spaces, a '$' hex prefix ($1F is 31), and both 32-bit limits: 2147483648
    // fails, -2147483648 passes.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"42", true, 42}, {" -7 ", true, -7}, {"$1F", true, 31}, {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1}, {"", false, 0}, {"4 2", false, 0},
        {"x", false, 0}, {"+", false, 0}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt("abc"), EConvertError);
}
