// The game cycle of the main window: the lines of the waiting and game channels, the one-second
// tick with the countdown before a game, the start and the end of a game, the post-game wait with
// the automatic login, and the resets between games.
#include "canvas.h"

#include "gametimings.h"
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
        MoveToGameChannel();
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

void TForm1::MoveToGameChannel()
{
    OnWaitingChannel = false;
    CountdownOn = true;
    SilenceSeconds = 0;
    WaitChannelArm = 0;
    RestartSocket(4);
    GameChannelArm = SecondsToStart;
    ConnectRetries = 0;
    OpenSocket(3);
}

void TForm1::HandleSalesStatus(const String& line)
{
    // The host's acknowledgements on the game channel only show that it is there; they carry no
    // status, and reading one as an empty status would log off a player with a bought card.
    if (LinePrefix(line, "PPLACK"))
        return;
    // A status of a game other than the one the player's cards were bought for logs them off.
    GameNumber = HostField(line, '8');
    if (!CardsMatchGame(GameNumber)) {
        LogOffCardsOfAnotherGame();
        return;
    }
    // The pattern, the jackpot and the number of players, shown as they come.
    SetPattern(HostField(line, '7'));
    JackpotAmount = HostField(line, '2');
    PlayerCount = HostField(line, '3');
    lplayers->SetCaption(PlayerCount);
    Jackpot->SetCaption("$ " + JackpotAmount);
    // The rest opens the sales of the coming game, once.
    if (SalesStatusSeen)
        return;
    // A countdown that cannot be read opens nothing.
    OpenSales(CountdownField(line, '4'));
}

void TForm1::OpenSales(int secondsToStart)
{
    // The countdown starts from the host's figure, with the player in the coming game.
    SecondsToStart = secondsToStart;
    LoggedIn = true;
    SalesStatusSeen = true;
    // The card area opens on the first slot, ready for buying.
    HideCardPanels();
    BuyAllowed = true;
    CardCountAllowed = true;
    Panel18->Show();
    iset1Click(this);
    GridPanel1->Show();
    CardPanels[1]->Show();
    LayoutCards();
    // Buy comes with the slot it buys, now on the card area.
    UpdateBuyControls();
    // The sales are heard, and the window shows them at once.
    PlayOrBeep("saleson.wav");
    Repaint();
    Refresh1Click(this);
}

void TForm1::LogOffCardsOfAnotherGame()
{
    ResetWithoutCards();
    ShowMessage(kOtherGameMessage);
}

void TForm1::HandleGameStart(int kind, const String& line)
{
    // One kind of start beeps; the silence watch begins again; cards of another game log off.
    if (kind == hmGameStartBeep)
        Beep();
    SilenceSeconds = 0;
    GameNumber = HostField(line, '8');
    if (!CardsMatchGame(GameNumber)) {
        LogOffCardsOfAnotherGame();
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
    StartGame();
    // A start whose game data cannot be read (an index that is no number, a pattern code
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

void TForm1::CloseCardCounts()
{
    CardCountAllowed = false;
    for (TControl* c : std::initializer_list<TControl*>{s1image, s2image, s3image, s4image, s1text})
        c->Hide();
}

void TForm1::CloseSales()
{
    BuyAllowed = false;
    CardCountAllowed = false;
    HideBuyElements();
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
    // The post-game wait runs on the program's clock, whatever the wall clock does.
    if (PostGameWait) {
        if (Clock::Current().NowMs() > PostGameDeadline) {
            PostGameWait = false;
            ResetForNextGame();
        }
        return false;
    }
    // The watchdog (or the reveal step) at most once a tick: seconds missed while the
    // program stood still count towards the silence, and one check then looks at it.
    if (RevealCountdown < 1 && !watched) {
        watched = true;
        TickWatchdog();
    }
    RevealCountdown -= 1;
    SilenceSeconds += 1;
    // Outside the countdown of a logged-in player nothing more is counted.
    if (!(CountdownOn && LoggedIn))
        return Timer1->Enabled() && !PostGameWait;
    // A second of the countdown: its warnings, the close of the card counts and of Buy, and at
    // its end the start of the game or the log-off.
    SecondsToStart -= 1;
    const int s = SecondsToStart;
    if (s == kLastCallAt)
        PlayOrBeep("lastcall.wav");
    if (s == kNoMoreSalesAt)
        PlayOrBeep("nosales.wav");
    if (s < kCardCountClosesBelow)
        CloseCardCounts();
    if (s < kBuyClosesBelow) {
        RequestBusy = false;   // a request that never got its reply no longer blocks the channel
        CloseSales();
    }
    if (s >= kStartDecidedBelow) {
        const int minutes = s / 60;
        const int seconds = s - 60 * minutes;
        CallField->SetCaption(IntToStr(minutes) + (seconds < 10 ? ":0" : ":") + IntToStr(seconds));
        return true;
    }
    if (CardBought) {
        WaitForGameStart();
    } else if (BuyAwaitingReply()) {
        // The host has the buy and has not answered it yet: its answer, the end of its
        // connection or the reply bound decides whether the player plays this game. The
        // countdown goes on asking until then.
        CloseSales();
        ShowBuyBeingConfirmed();
    } else {
        ResetWithoutCards();
    }
    return Timer1->Enabled();
}

void TForm1::WaitForGameStart()
{
    LoadInstalledPicture(AdSpace2, "logo.gif");
    AdSpace2->Repaint();
    AdSpace2->Hide();
    status->SetCaption(GetText(1306));   // "Sales are closed - the game is about to start. Good luck!"
    Panel7->Show();
    Ani2Panel->Show();
    ballpanel->Show();
    CloseSales();
    CountdownOn = false;
}

void TForm1::StartGame()
{
    Panel7->Show();
    SilenceSeconds = 0;
    GameRunning = true;
    // A start that comes while the countdown still runs ends the countdown: its last seconds
    // must not log off or reset a game that is being played.
    CountdownOn = false;
    status->SetCaption(GetText(1308));   // "The game has started."
    PlayOrBeep("starting.wav");
    ConnecttoGame1->SetEnabled(false);
    // The ball area starts empty and counts the calls.
    Label5->SetCaption("");
    Label8->SetCaption("");
    Label5->SetFontColor(clRed);
    Label8->SetFontColor(clRed);
    ballpanel->Show();
    CallField->Show();
    CallField->SetCaption("0");
    calllabel->SetCaption(GetText(1400));   // "Calls"
    // The reveal is armed; the bingo sound of this game is still to come.
    BingoSoundPending = true;
    RevealCountdown = RevealPeriod;
    RevealRunning = true;
    // Sales are over; the board and the recent calls take the advert's place.
    CloseSales();
    adspace1->Hide();
    Panel11->Show();
    recent->Show();
    for (TLabel* l : {rec1, rec2, rec3, rec4, rec5})
        l->SetCaption("");
    board->Show();
    anigrid1->Show();
    // No ball is called yet; the game channel is made afresh and the cards take their places.
    LastBall = 99;
    Refresh1Click(this);
    CallIndex = 0;
    RestartSocket(3);
    LayoutCards();
}

void TForm1::BingoCalled()
{
    RevealCountdown = kTicksAfterBingo;
    status->SetCaption(GetText(1316));   // "BINGO has been called!"
    machineimage->Show();
    // The machine goes and every call is passed before the pictures: a fetch of the pattern
    // picture runs the message loop, and a reveal step that falls due meanwhile must find the
    // bingo taken and end the game.
    Ani2Panel->Hide();
    ballpanel->Hide();
    if (BingoSoundPending) {
        BingoSoundPending = false;
        PlayBingoSetSound();
    }
    CallIndex = EndIndex;
    // The second space makes way for the pattern picture.
    LoadInstalledPicture(AdSpace2, "logo.gif");
    AdSpace2->Repaint();
    AdSpace2->Hide();
    ShowPatternPicture(PatternPicture);
}

void TForm1::GameOver() { EndGame(true); }
void TForm1::TerminateGame() { EndGame(false); }

void TForm1::StopReveal()
{
    RevealRunning = false;
    balltimer->SetEnabled(false);
}

void TForm1::EndGame(bool played)
{
    // The reveal stops first: a picture fetch below runs timer ticks, and none of them may take
    // another reveal step of the game that is ending.
    StopReveal();
    // The pictures of the installation first, which are never fetched.
    Panel7->Hide();
    if (played)
        LoadInstalledPicture(Image10a, "bde.gif");
    LoadInstalledPicture(BingoGIF, "logo.gif");
    BingoGIF->Repaint();
    BingoGIF->Hide();
    // A game cut short leaves the ball machine on view.
    if (!played) {
        Ani2Panel->Show();
        ballpanel->Show();
        machineimage->Show();
    }
    // The cards go, and the countdown waits on the waiting channel for the next login.
    GameRunning = false;
    ConnecttoGame1->SetEnabled(true);
    CardsPurchased = false;
    RevealCountdown = kTicksAfterGame;
    // "Game over." or "Game terminated - the call information was not received."
    status->SetCaption(GetText(played ? 1303 : 1301));
    HideCardPanels();
    Panel18->Hide();
    LayoutCards();
    button4->Hide();
    CardBought = false;
    CountdownOn = true;
    OnWaitingChannel = true;
    LoggedIn = false;
    SalesStatusSeen = false;
    // The winners of this game, asked for before the reset forgets its number. A box that
    // tells of another request runs the message loop.
    if (played)
        RequestWinners(GameNumber);
    CLEARALL();
    EnterPostGameWait(played);
    // With the credits used up the player is logged off and not logged in again.
    const bool creditsUsedUp = Balance == "0.00";
    if (creditsUsedUp)
        LogOffCreditsUsedUp();
    // The second space and the pattern grid last: these two may fetch their pictures, which runs
    // the message loop, and the game has ended whole before that (a host that does not answer
    // cannot hold it open).
    LoadAdSpace2(AdSpace2Picture());
    AdSpace2->Show();
    LoadPatternGrid("grid.gif");
    if (creditsUsedUp && played && marketdialog)
        marketdialog->Show();
}

void TForm1::EnterPostGameWait(bool played)
{
    status->Show();
    // "Game over - the next game starts soon." or "Game terminated - the call information was
    // not received."
    status->SetCaption(GetText(played ? 1304 : 1301));
    PostGameDeadline = Clock::Current().NowMs() + kPostGameWaitMs;
    PostGameWait = true;
    lplayers->SetCaption("");
}

void TForm1::LogOffCreditsUsedUp()
{
    // Again after the winners' request, whose box runs the message loop.
    OnWaitingChannel = true;
    LeaveComingGame();
    LogOff();
    LayoutCards();
    // No wait is left behind to log in by itself after the player's next manual login.
    PostGameWait = false;
}

void TForm1::LeaveComingGame()
{
    CloseSales();
    CardBought = false;
    button4->Hide();
}

void TForm1::LogOff()
{
    lplayers->SetCaption("");
    CLEARALL();
    status->SetCaption(GetText(1302));   // "You have been logged off. Log in again to join the next game."
    HideCardPanels();
    Panel18->Hide();
    Timer1->SetEnabled(false);
    LoggedIn = false;
    SalesStatusSeen = false;
}

void TForm1::ResetWithoutCards()
{
    // The waiting channel is closed too (with any retry of it), for a player logged off
    // before the host moved the client to the game channel: nothing may take the logged-off
    // client into the coming game.
    RestartSocket(3);
    WaitChannelArm = 0;
    RestartSocket(4);
    OnWaitingChannel = true;
    // No game is left running or waiting, so nothing keeps the player from logging in again.
    StopReveal();
    GameRunning = false;
    PostGameWait = false;
    Panel7->Hide();
    // The grid's fetch runs the message loop while the player is still logged in.
    LeaveComingGame();
    LoadPatternGrid("grid.gif");
    LogOff();
    GridPanel1->Hide();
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
    status->SetCaption(GetText(1307));   // "Logging in to the next game..."
    CallField->SetCaption("0");
    calllabel->SetCaption(GetText(120));   // "Time"
    if (logindialog)
        logindialog->AutoLogin();
    LoadAdPicture(LogoPicture());
    LoadAdSpace2(AdSpace2Picture());
    LoadWinnersPicture(WinnersPicture());
}

void TForm1::CLEARALL()
{
    // What the last game left is forgotten.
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
    // The card area and the board make way for the advert.
    GridPanel1->Hide();
    board->Hide();
    recent->Hide();
    anigrid1->Hide();
    Panel11->Hide();
    adspace1->Show();
    button4->SetEnabled(true);
    // A reset leaves no purchase behind, so nothing keeps the player from connecting again.
    ConnecttoGame1->SetEnabled(true);
    // The cards, the board and the call area are emptied.
    for (int k = 1; k <= kCardSlots; ++k)
        SlotCard(k)->ClearCards();
    ClearBoard();
    calllabel->SetCaption(GetText(120));   // "Time"
    button4->SetCaption("Bingo!");
    Label5->SetCaption("");
    Label8->SetCaption("");
    // The picture area keeps its places; the second space and the pattern picture come first.
    AdSpace2->BringToFront();
    BingoGIF->BringToFront();
    Repaint();
    Refresh1Click(this);
}
