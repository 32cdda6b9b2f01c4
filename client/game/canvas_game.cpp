// The game cycle of the main window: the lines of the waiting and game channels, the one-second
// tick with the countdown before a game, the start and the end of a game, the post-game wait with
// the automatic login, and the resets between games.
#include "canvas.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "dialogs/thanksmsg.h"
#include "hostprotocol.h"
#include "langutils.h"
#include "loginform.h"
#include "ui/eproundbtn.h"
#include "ui/grids.h"

#include <exception>

namespace {
constexpr int64_t kPostGameWaitMs = 30 * 1000;
// The most seconds one tick counts: more than the longest countdown a host may announce, so a
// longer stop has crossed every step before the start anyway.
constexpr int64_t kMostSecondsATick = 2LL * 24 * 3600;
const char* const kOtherGameMessage =
    "Your Bingo Cards were entered into the previous game. Please Reconnect to join the next game";
}

void TForm1::ParseJackpotTable(const String& table) { ::ParseJackpotTable(table, JackpotTexts); }

void TForm1::HandleGameLine(int kind, const String& line)
{
    switch (kind) {
    case hmWaitOrStatus:
        if (!OnWaitingChannel) {
            HandleSalesStatus(line);
            return;
        }
        if (!LinePrefix(line, "PPLACKBUY"))
            return;   // "PPLACKWAT" has reset the silence count already
        // A player logged off before the move (the countdown ran out on the waiting channel)
        // is in no game: only the next login takes the client to the game channel.
        if (!LoggedIn)
            return;
        BuyersDigit(line);   // a line without its digit stops here, on the waiting channel
        OnWaitingChannel = false;
        CountdownOn = true;
        SilenceSeconds = 0;
        WaitChannelArm = 0;
        RestartSocket(4);
        GameChannelArm = SecondsToStart;
        ConnectRetries = 0;
        OpenSocket(3, "6000");
        return;
    case hmGameStart:
    case hmGameStartBeep:
        // Nor does a game start move a logged-off client into a game its timer would not run.
        if (!LoggedIn)
            return;
        // A game is started once: a second start would reveal new calls over the marks of the
        // game that is being played.
        if (GameRunning)
            return;
        HandleGameStart(kind, line);
        return;
    case hmGameOver:
    case hmBingo:
        // Only a game that is being played can reach its bingo or its end. Before the start the
        // line belongs to the game before (a host ending it for every client on the channel):
        // it must not end the coming game or wipe the card bought for it.
        if (!GameRunning)
            return;
        if (kind == hmGameOver)
            GameOver();
        else
            BingoCalled();
        return;
    default:
        return;
    }
}

void TForm1::HandleSalesStatus(const String& line)
{
    // The host's acknowledgements on the game channel only show that it is there; they carry no
    // status, and reading one as an empty status would log off a player with a bought card.
    if (LinePrefix(line, "PPLACK"))
        return;
    // 1-2
    GameNumber = HostField(line, '8');
    if (!CardsMatchGame(GameNumber)) {
        ResetWithoutCards();
        ShowMessage(kOtherGameMessage);
        return;
    }
    // 3-6
    SetPattern(HostField(line, '7'));
    JackpotAmount = HostField(line, '2');
    PlayerCount = HostField(line, '3');
    lplayers->SetCaption(PlayerCount);
    Jackpot->SetCaption("$ " + JackpotAmount);
    // 7: the rest opens the sales of the coming game, once.
    if (SalesStatusSeen)
        return;
    // 8-9
    SecondsToStart = CountdownField(line, '4');
    LoggedIn = true;
    SalesStatusSeen = true;
    // 10-12
    for (int k = 1; k <= 10; ++k)
        CardPanels[k]->Hide();
    BuyAllowed = true;
    CardCountAllowed = true;
    Panel18->Show();
    iset1Click(this);
    GridPanel1->Show();
    CardPanels[1]->Show();
    LayoutCards();
    // Buy comes with the slot it buys, now on the card area.
    UpdateBuyControls();
    // 13-14
    PlayOrBeep("saleson.wav");
    Repaint();
    Refresh1Click(this);
}

void TForm1::HandleGameStart(int kind, const String& line)
{
    // 1-3
    if (kind == hmGameStartBeep)
        Beep();
    SilenceSeconds = 0;
    GameNumber = HostField(line, '8');
    if (!CardsMatchGame(GameNumber)) {
        ResetWithoutCards();
        ShowMessage(kOtherGameMessage);
        return;
    }
    // Everything the reveal reads is in place before it is armed and before any transfer can
    // run timer ticks: a slow picture fetch must not reveal against the last game's indexes.
    std::exception_ptr badIndex;
    int bingoIndex = BingoIndex;
    int endIndex = EndIndex;
    try {
        bingoIndex = HostIntField(line, '5');
        endIndex = HostIntField(line, '6');
    } catch (const Exception&) {
        badIndex = std::current_exception();
    }
    CallCount = StoreCallSequence(CallSequence, HostField(line, 'A'));
    PatternPicture = HostField(line, '9');
    RecentCalls = String(5, ' ');
    BingoIndex = bingoIndex;
    EndIndex = endIndex;
    // 4
    StartGame();
    // 8-14: a start whose game data cannot be read (an index that is no number, a pattern code
    // too short to decode) ends the game it started, and its error is shown. The pictures of
    // the pattern are no game data: one that cannot be loaded or fetched is reported by its
    // loader, and the game is played without it.
    try {
        if (badIndex)
            std::rethrow_exception(badIndex);
        SetPattern(HostField(line, '7'));
        JackpotAmount = HostField(line, '2');
        PlayerCount = HostField(line, '3');
        lplayers->SetCaption(PlayerCount);
        if (kind == hmGameStart) {
            Jackpot->SetCaption("$" + JackpotAmount);
            LoadPatternPicture(PatternPicture);
        }
    } catch (const std::exception&) {
        if (GameRunning)
            TerminateGame();
        throw;
    }
}

void TForm1::HideBuyElements()
{
    GiveUpUnsentBuy();
    for (TControl* c : std::initializer_list<TControl*>{s1image, s2image, s3image, s4image, s1text, tbimage, tbtext})
        c->Hide();
}

void TForm1::Timer1Timer(TObject*)
{
    // A tick counts the whole seconds that have passed on the program's clock: after the
    // program was stopped or the machine suspended, one late tick stands for every second
    // missed, and each step that those seconds would have taken (a warning, the close of the
    // card-count buttons and of Buy, the last five seconds) is taken once, in order.
    const int64_t seconds = std::min<int64_t>(Timer1->Periods(), kMostSecondsATick);
    bool watched = false;
    for (int64_t i = 0; i < seconds; ++i)
        if (!CountSecond(watched))
            return;
}

bool TForm1::CountSecond(bool& watched)
{
    // 1: the post-game wait runs on the program's clock, whatever the wall clock does.
    if (PostGameWait) {
        if (Clock::Current().NowMs() > PostGameDeadline) {
            PostGameWait = false;
            ResetForNextGame();
        }
        return false;
    }
    // 2-3: the watchdog (or the reveal step) at most once a tick: seconds missed while the
    // program stood still count towards the silence, and one check then looks at it.
    if (RevealCountdown < 1 && !watched) {
        watched = true;
        TickWatchdog();
    }
    RevealCountdown -= 1;
    SilenceSeconds += 1;
    // 4
    if (!(CountdownOn && LoggedIn))
        return Timer1->Enabled() && !PostGameWait;
    // 5
    SecondsToStart -= 1;
    const int s = SecondsToStart;
    if (s == 44)
        PlayOrBeep("lastcall.wav");
    if (s == 30)
        PlayOrBeep("nosales.wav");
    if (s < 35) {
        CardCountAllowed = false;
        for (TControl* c : std::initializer_list<TControl*>{s1image, s2image, s3image, s4image, s1text})
            c->Hide();
    }
    if (s < 25) {
        BuyAllowed = false;
        RequestBusy = false;   // a request that never got its reply no longer blocks the channel
        CardCountAllowed = false;
        HideBuyElements();
    }
    if (s >= 5) {
        const int minutes = s / 60;
        const int seconds = s - 60 * minutes;
        CallField->SetCaption(IntToStr(minutes) + (seconds < 10 ? ":0" : ":") + IntToStr(seconds));
        return true;
    }
    if (CardBought) {
        LoadInstalledPicture(AdSpace2, "logo.gif");
        AdSpace2->Repaint();
        AdSpace2->Hide();
        status->SetCaption(GetText(1306));
        Panel7->Show();
        Ani2Panel->Show();
        ballpanel->Show();
        BuyAllowed = false;
        CardCountAllowed = false;
        HideBuyElements();
        CountdownOn = false;
    } else if (BuyAwaitingReply()) {
        // The host has the buy and has not answered it yet: its answer, the end of its
        // connection or the reply bound decides whether the player plays this game. The
        // countdown goes on asking until then.
        BuyAllowed = false;
        CardCountAllowed = false;
        HideBuyElements();
        ShowBuyBeingConfirmed();
    } else {
        ResetWithoutCards();
    }
    return Timer1->Enabled();
}

void TForm1::StartGame()
{
    // 1-2
    Panel7->Show();
    SilenceSeconds = 0;
    GameRunning = true;
    // A start that comes while the countdown still runs ends the countdown: its last seconds
    // must not log off or reset a game that is being played.
    CountdownOn = false;
    status->SetCaption(GetText(1308));
    PlayOrBeep("starting.wav");
    ConnecttoGame1->SetEnabled(false);
    // 3
    Label5->SetCaption("");
    Label8->SetCaption("");
    Label5->SetFontColor(clRed);
    Label8->SetFontColor(clRed);
    ballpanel->Show();
    CallField->Show();
    CallField->SetCaption("0");
    calllabel->SetCaption(GetText(1400));
    // 4
    BingoSoundPending = true;
    RevealCountdown = RevealPeriod;
    RevealRunning = true;
    // 5
    BuyAllowed = false;
    CardCountAllowed = false;
    HideBuyElements();
    adspace1->Hide();
    Panel11->Show();
    recent->Show();
    for (TLabel* l : {rec1, rec2, rec3, rec4, rec5})
        l->SetCaption("");
    board->Show();
    anigrid1->Show();
    // 6-9
    LastBall = 99;
    Refresh1Click(this);
    CallIndex = 0;
    RestartSocket(3);
    LayoutCards();
}

void TForm1::BingoCalled()
{
    // 1-2
    RevealCountdown = 30;
    status->SetCaption(GetText(1316));
    machineimage->Show();
    // 4-6 before the pictures: a fetch of the pattern picture runs the message loop, and a
    // reveal step that falls due meanwhile must find the bingo taken and end the game.
    Ani2Panel->Hide();
    ballpanel->Hide();
    if (BingoSoundPending) {
        BingoSoundPending = false;
        PlayBingoSetSound();
    }
    CallIndex = EndIndex;
    // 3
    LoadInstalledPicture(AdSpace2, "logo.gif");
    AdSpace2->Repaint();
    AdSpace2->Hide();
    ShowPatternPicture(PatternPicture);
}

void TForm1::GameOver() { EndGame(true); }
void TForm1::TerminateGame() { EndGame(false); }

void TForm1::EndGame(bool played)
{
    // The reveal stops first: a picture fetch below runs timer ticks, and none of them may take
    // another reveal step of the game that is ending.
    RevealRunning = false;
    balltimer->SetEnabled(false);
    // 1-3: the pictures of the installation, which are never fetched.
    Panel7->Hide();
    if (played)
        LoadInstalledPicture(Image10a, "bde.gif");
    LoadInstalledPicture(BingoGIF, "logo.gif");
    BingoGIF->Repaint();
    BingoGIF->Hide();
    // 5
    if (!played) {
        Ani2Panel->Show();
        ballpanel->Show();
        machineimage->Show();
    }
    // 6-10
    GameRunning = false;
    ConnecttoGame1->SetEnabled(true);
    CardsPurchased = false;
    RevealCountdown = 15;
    status->SetCaption(GetText(played ? 1303 : 1301));
    for (int k = 1; k <= 10; ++k)
        CardPanels[k]->Hide();
    Panel18->Hide();
    LayoutCards();
    button4->Hide();
    CardBought = false;
    CountdownOn = true;
    OnWaitingChannel = true;
    LoggedIn = false;
    SalesStatusSeen = false;
    // 11-12: the winners of this game, asked for before the reset forgets its number.
    if (played)
        RequestWinners(GameNumber);
    CLEARALL();
    // 13-15
    status->Show();
    status->SetCaption(GetText(played ? 1304 : 1301));
    PostGameDeadline = Clock::Current().NowMs() + kPostGameWaitMs;
    PostGameWait = true;
    lplayers->SetCaption("");
    // 16: with the credits used up the player is logged off and not logged in again.
    const bool creditsUsedUp = Balance == "0.00";
    if (creditsUsedUp) {
        OnWaitingChannel = true;
        BuyAllowed = false;
        CardCountAllowed = false;
        HideBuyElements();
        CardBought = false;
        button4->Hide();
        lplayers->SetCaption("");
        CLEARALL();
        status->SetCaption(GetText(1302));
        for (int k = 1; k <= 10; ++k)
            CardPanels[k]->Hide();
        Panel18->Hide();
        LayoutCards();
        Timer1->SetEnabled(false);
        // No wait is left behind to log in by itself after the player's next manual login.
        PostGameWait = false;
        LoggedIn = false;
        SalesStatusSeen = false;
    }
    // 4 and 15 last: these two may fetch their pictures, which runs the message loop, and the
    // game has ended whole before that (a host that does not answer cannot hold it open).
    LoadAdSpace2(AdSpace2Picture());
    AdSpace2->Show();
    LoadPatternGrid("grid.gif");
    if (creditsUsedUp && played && marketdialog)
        marketdialog->Show();
}

void TForm1::ResetWithoutCards()
{
    // 1: the waiting channel is closed too (with any retry of it), for a player logged off
    // before the host moved the client to the game channel: nothing may take the logged-off
    // client into the coming game.
    RestartSocket(3);
    WaitChannelArm = 0;
    RestartSocket(4);
    OnWaitingChannel = true;
    // No game is left running or waiting, so nothing keeps the player from logging in again.
    RevealRunning = false;
    GameRunning = false;
    PostGameWait = false;
    balltimer->SetEnabled(false);
    Panel7->Hide();
    // 2-4
    HideBuyElements();
    BuyAllowed = false;
    CardCountAllowed = false;
    CardBought = false;
    button4->Hide();
    LoadPatternGrid("grid.gif");
    lplayers->SetCaption("");
    CLEARALL();
    // 5-7
    for (int k = 1; k <= 10; ++k)
        CardPanels[k]->Hide();
    status->SetCaption(GetText(1302));
    Panel18->Hide();
    GridPanel1->Hide();
    Timer1->SetEnabled(false);
    LoggedIn = false;
    SalesStatusSeen = false;
    CountdownOn = true;
    if (logindialog)
        logindialog->Show();
}

void TForm1::ResetForNextGame()
{
    Jackpot->SetCaption("$-.--");
    cardid1->SetCaption("------.-----.-----");
    CurrentCard = 1;
    CardLabel->SetCaption("1");
    status->SetCaption(GetText(1307));
    CallField->SetCaption("0");
    calllabel->SetCaption(GetText(120));
    if (logindialog)
        logindialog->AutoLogin();
    LoadAdPicture(LogoPicture());
    LoadAdSpace2(AdSpace2Picture());
    LoadWinnersPicture(WinnersPicture());
}

void TForm1::CLEARALL()
{
    // 1-3
    ConnectRetries = 0;
    BingoIndex = 75;
    ClearCallSequence(CallSequence);
    CallCount = 0;
    PatternClass = ' ';
    UseJackpotTable = false;
    PatternDigits.Fill(0);
    PatternGridPicture.clear();
    PatternSound.clear();
    PatternCount = 0;
    CardsPurchased = false;
    GameNumber = "000000";
    // 4
    GridPanel1->Hide();
    board->Hide();
    recent->Hide();
    anigrid1->Hide();
    Panel11->Hide();
    adspace1->Show();
    button4->SetEnabled(true);
    // A reset leaves no purchase behind, so nothing keeps the player from connecting again.
    ConnecttoGame1->SetEnabled(true);
    // 5-7
    for (int k = 1; k <= 10; ++k)
        SlotCard(k)->ClearCards();
    ClearBoard();
    calllabel->SetCaption(GetText(120));
    button4->SetCaption("Bingo!");
    Label5->SetCaption("");
    Label8->SetCaption("");
    // 8: the picture area keeps its places; the second space and the pattern picture come first.
    AdSpace2->BringToFront();
    BingoGIF->BringToFront();
    // 9
    Repaint();
    Refresh1Click(this);
}
