// The reveal of a game's calls: one step every reveal period shows the next ball, and the ball
// timer, two and a half seconds later, calls it, marks it and lists it among the recent calls.
#include "canvas.h"

#include "core/application.h"

#include <exception>

namespace {
struct BallPictures {
    const char* big;
    const char* small;
};
// By ball letter B, I, N, G, O.
constexpr BallPictures kBallPictures[] = {
    {"bdblu.gif", "bdblua.gif"},
    {"bdred.gif", "bdreda.gif"},
    {"bdbla.gif", "bdblaa.gif"},
    {"bdgre.gif", "bdgrea.gif"},
    {"bdyel.gif", "bdyela.gif"},
};
}

void TForm1::RevealNextCall()
{
    // While the box of missing call data is open, the game is still being played: the ticks
    // that fall meanwhile take no step and show no second box, and since the reveal still runs
    // the watchdog reopens no channel under it, however long the player leaves it open.
    if (MissingCallsBoxOpen)
        return;
    // What the next reveal step is: the missing data box, the end, the bingo or a call.
    switch (NextRevealStep(CallSequence, CallCount, CallIndex, BingoIndex, EndIndex)) {
    case rsMissingCalls:
        balltimer->SetEnabled(false);
        MissingCallsBoxOpen = true;
        try {
            ShowMessage("Call information for this game not received successfully - Press Ok to Terminate Game");
        } catch (...) {
            MissingCallsBoxOpen = false;
            throw;
        }
        MissingCallsBoxOpen = false;
        // Its OK ends the game once, with the post-game wait and the automatic login.
        if (GameRunning)
            TerminateGame();
        return;
    case rsGameOver:
        GameOver();
        return;
    case rsBingo:
        BingoCalled();
        return;
    case rsNextCall:
        break;
    }
    RevealCountdown = RevealPeriod;
    // While the last ball is still being called, its position has not been passed yet.
    if (balltimer->Enabled())
        return;
    // The call joins the five recent ones, newest first.
    const char c = CallSequence[CallIndex];
    RecentCalls = (String(1, c) + RecentCalls + String(5, ' ')).substr(0, 5);
    // A position without a ball is passed at once.
    if (!ShowBall(BallOfCode(c)))
        ShowRecentCalls();
}

bool TForm1::ShowBall(int number)
{
    // No ball outside 1 to 75, and none twice in a row.
    if (number < 1 || number > 75)
        return false;
    const String letter = BallLetter(number);
    if (number == LastBall)
        return false;
    LastBall = number;
    // The ball's call sound, and the pictures of its letter.
    CallSound = CallerSetPrefix + letter + IntToStr(number);
    const BallPictures& pictures = kBallPictures[(number - 1) / 15];
    // A ball picture that cannot be read leaves the ball without it; letter and number show.
    LoadInstalledPicture(Image10, pictures.big);
    LoadInstalledPicture(Image10a, pictures.small);
    // The big ball shows first; its letter and number wait for the small one.
    Image10->SetWidth(127);
    Image10->SetHeight(100);
    Image10->Show();
    Label5->Hide();
    Label5->SetCaption(letter);
    Label8->Hide();
    Label8->SetCaption(IntToStr(number));
    Label5->SetFontColor(clBlack);
    Label8->SetFontColor(clBlack);
    // The ball timer shows the small ball and calls the number.
    balltimer->SetEnabled(true);
    return true;
}

void TForm1::balltimerTimer(TObject*)
{
    balltimer->SetEnabled(false);
    Image10->SetWidth(0);
    Image10->SetHeight(0);
    Image10->Hide();
    Image10a->Show();
    Label5->Show();
    Label8->Show();
    PlayWave(CallSound);
    PlayWave(CallSound + "a");
    ShowRecentCalls();
}

void TForm1::ShowRecentCalls()
{
    // Naming a ball marks it, so the newest call is marked as its sound starts. A card that
    // fails to take a mark never holds up the game: the call is counted all the same, and the
    // first error is reported once the call is.
    std::exception_ptr markError;
    TLabel* labels[] = {rec1, rec2, rec3, rec4, rec5};
    for (int i = 0; i < 5; ++i) {
        const char code = i < static_cast<int>(RecentCalls.size()) ? RecentCalls[static_cast<size_t>(i)] : ' ';
        try {
            labels[i]->SetCaption(BallName(BallOfCode(code)));
        } catch (...) {
            if (!markError)
                markError = std::current_exception();
            labels[i]->SetCaption(BallText(BallOfCode(code)));
        }
    }
    // The call is counted, with the jackpot of its place where the pattern has a table.
    CallIndex += 1;
    if (UseJackpotTable) {
        JackpotAmount = JackpotText(JackpotTexts, CallIndex);
        Jackpot->SetCaption("$ " + JackpotAmount);
    }
    CallField->SetCaption(IntToStr(CallIndex));
    if (markError)
        std::rethrow_exception(markError);
}

String TForm1::BallName(int number)
{
    if (number < 1 || number > 75)
        return ".";
    MarkBoardNumber(number);
    return BallText(number);
}
