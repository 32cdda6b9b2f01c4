#pragma once
// The main window: the one holder of the client's state (MainWindowState) and its components.
// Its methods are spread by role over canvas_*.cpp.
#include "mainstate.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

#include "core/clock.h"

#include <functional>
#include <set>
#include "callsequence.h"
#include "jackpottable.h"
#include "net/retrydelay.h"
#include "requestchannel.h"

class TDrawGrid;
struct SettingsReadNotes;
class BingoCard;
class TColorDialog;
class TepEfRndBtn;
class TepImage;
class TBasicClientSocket;
class TLineSocket;
class TTextClient;
class TMediaPlayer;
class TepWavePlayer;

class TForm1 : public TForm, public MainWindowState {
public:
    TForm1();
    ~TForm1() override;

    // ---- components: non-visual
    TMainMenu* MainMenu1;
    TTimer* Timer1;      // the one-second tick: countdown, watchdog, reveal steps
    TTimer* balltimer;   // how long the big ball of a call stands before the small one
    TBasicClientSocket* BasicClientSocket1;   // request channel
    TBasicClientSocket* BasicClientSocket3;   // game channel
    TBasicClientSocket* BasicClientSocket4;   // waiting channel
    TTextClient* ChatClient = nullptr;        // the chat room's connection
    TMediaPlayer* MediaPlayer1;               // plays every sound but the clicks
    TepWavePlayer* epWavePlayer1;   // the round buttons' click sound
    TColorDialog* ColorDialog1;     // the dauber colours' chooser

    // ---- picture area at the top
    TPanel* Panel8;          // the top band
    TPanel* Panel6;          // its content, over the skin's tiles (TopPanel)
    TepImage* TopPanel;
    TImage* adspace1;        // the logo at the left; a double click opens the site's pages
    TImage* AdSpace2;        // the advert at the right (the web login's "adspace2")
    TImage* BingoGIF;        // the pattern picture at the right, shown at a bingo
    TImage* anigrid2;        // the next game's pattern grid, with Label3 under it
    TLabel* Label3;          // "Next Game Pattern"
    TPanel* Panel7;          // the ball machine at the right, shown during the game
    TPanel* Ani2Panel;       // the machine's picture (machineimage)
    TImage* machineimage;
    TPanel* ballpanel;       // the ball of the last call beside the machine
    TImage* Image10;         // the big ball, shown for balltimer's time when a call comes
    TImage* Image10a;        // the small ball that stays, Label5 and Label8 written on it
    TLabel* Label5;          // the small ball's letter (B I N G O)
    TLabel* Label8;          // the small ball's number
    // game information
    TLabel* pllls;           // "Players", lplayers the count
    TLabel* lplayers;
    TLabel* calllabel;       // "Time" during the sales, then the calls; CallField its value
    TLabel* CallField;
    TLabel* label4;          // "Jackpot", Jackpot the amount
    TLabel* Jackpot;
    TLabel* Label7;          // "Balance", f_credits the player's credits
    TLabel* f_credits;
    TLabel* Label9;          // the player's alias

    // ---- side column
    TPanel* Panel16;         // the side column, over the skin's tiles (SidePanel)
    TepImage* SidePanel;
    TPanel* Panel18;         // the side controls, shown while the sales are open
    TLabel* Label2;          // "Select Ticket"
    TImage* LeftCard;        // the page arrows; CardLabel the slot shown
    TLabel* CardLabel;
    TImage* RightCard;
    TLabel* cardid1;         // the ticket code of the slot shown
    TLabel* s1text;          // "Select Number of Cards", over the four count buttons
    // The round buttons that ask for a slot of 1..4 faces: S1ImageClick, Button6Click,
    // Button8Click, Button9Click (bound in BindCardControls).
    TepEfRndBtn* s1image;
    TepEfRndBtn* s2image;
    TepEfRndBtn* s3image;
    TepEfRndBtn* s4image;
    TLabel* tbtext;          // "Enter Card Into the Game", over Buy
    TepEfRndBtn* tbimage;    // Buy (Button3Click)
    TepEfRndBtn* button4;    // Bingo!, the claim (Button4Click)
    TImage* anigrid1;        // the pattern grid of the game, shown during it
    TLabel* Label1;          // "Dauber", dpresent its colour (a click changes it)
    TShape* dpresent;
    TLabel* Label6;          // "Auto", adpresent the auto-dauber's colour
    TShape* adpresent;

    // ---- play area: cards and chat
    TPanel* PlayPanel;       // the card area and the chat panel beside it
    TPanel* MultiPanel;      // the card area
    TepImage* GameBackground;
    TepImage* BingoBackground;   // the band above the cards
    TPanel* GridPanel1;      // the card slots' panels
    TepImage* GridBackground;
    TSplitter* Splitter2;    // between the cards and the chat panel
    TPanel* cpanel;          // the chat panel
    TLabel* ChatLabel;       // the room's name
    TListBox* ListBox1;      // the room's members; a click on one ignores it or not
    TMemo* mChat;            // the room's lines
    TPanel* Panel10;   // holder of the chat input and its buttons
    TMemo* mtext;            // the line being typed; Enter sends it
    TPanel* Panel4;          // "Clear": empties the chat log (bound to clearLog)
    TPanel* Panel9;          // "Refresh": asks for the member list again (bound to Panel4Click)
    TPanel* ChatQuit;        // "Quit": leaves the room (LeaveChatRoom1Click)
    // The phrase buttons, each sending its hint: lol, wtg, gl, Bingo, I won, Hello, ty, bye.
    TPanel* Panel17;
    TPanel* Panel19;
    TPanel* Panel20;
    TPanel* Panel21;
    TPanel* Panel22;
    TPanel* Panel23;
    TPanel* Panel24;
    TPanel* Panel25;

    // ---- recent calls and the board
    TPanel* Panel11;         // the band above the status line, shown during the game
    TDrawGrid* board;        // the board of called numbers
    TPanel* recent;          // the last five calls, rec1 the newest
    TLabel* rec1;
    TLabel* rec2;
    TLabel* rec3;
    TLabel* rec4;
    TLabel* rec5;

    // ---- bottom
    TPanel* Panel1;          // the status band
    TepImage* BottomPanel;
    TLabel* status;          // the status line
    TProgressBar* ProgressBar1;   // the request channel's failed attempts

    // ---- hidden helpers
    TListBox* soundque;      // the sounds waiting behind the one that plays
    TMemo* Memo1;            // hidden; nothing shows it

    // ---- menu
    TMenuItem* Connect1;
    TMenuItem* ConnecttoGame1;
    TMenuItem* Quit1;
    TMenuItem* MarkerColor1;   // "Dauber"
    TMenuItem* Autodauber;
    TMenuItem* Shape6;         // "Standard Pointer": the cards' cursor
    TMenuItem* BingoMarker1;   // "Bingo Marker": the marker cursor over the cards
    TMenuItem* Fonts1;
    TMenuItem* Small1;
    TMenuItem* Large1;
    TMenuItem* Sound1;
    TMenuItem* TurnSoundON1;
    TMenuItem* OFF1;
    TMenuItem* GetNewSounds1;  // "Set Bingo Caller"
    TMenuItem* GetFunBingos1;
    TMenuItem* Get1;           // "Set Announcer"
    TMenuItem* CHATROOM1;
    // The six rooms, named by the web login ("closed" before it).
    TMenuItem* JoinChatRoom1;
    TMenuItem* ChatRoom2;
    TMenuItem* ChatRoom3;
    TMenuItem* ChatRoom4;
    TMenuItem* ChatRoom5;
    TMenuItem* ChatRoom6;
    TMenuItem* Skins1;
    TMenuItem* logo1;
    TMenuItem* Woody1;
    TMenuItem* Blue1;
    TMenuItem* Green1;
    TMenuItem* Classic1;
    TMenuItem* Neon1;
    TMenuItem* Stucco1;
    TMenuItem* Linen1;
    TMenuItem* Pinky1;
    TMenuItem* Walls1;
    TMenuItem* Water1;
    TMenuItem* si1;            // "Silly"
    TMenuItem* About1;         // "Help"
    TMenuItem* PopUpNews1;
    TMenuItem* ShowLastGamesWinners1;
    TMenuItem* OnlineHelp1;    // its caption is the site's address once the web login names it
    TMenuItem* NewoftheDay1;
    TMenuItem* UPDATE1;
    TMenuItem* UpdateAllFiles1;
    TMenuItem* OpenaTroubleTicket1;
    TMenuItem* About2;

    // ---- start-up, texts, settings
    void FormCreate(TObject* Sender);
    void ApplyLanguageTexts();
    void LoadDefaults();
    void SaveDefaults();
    // The last save failed (the status line says so at every failed save).
    bool SettingsSaveFailed = false;
    // A failed save has been told in a box this run (once a run).
    bool SettingsSaveFailureShown = false;
    // The last save left the password out for want of a usable key, and the player was told.
    bool PasswordKeyFailed = false;
    // What the start-up found in the settings file and the password's key, told once the
    // windows stand (ShowStartupNotices): the file could not be read whole; the remembered
    // password could not be read (and why).
    String SettingsReadNotice;
    String PasswordNotice;
    // The remembered password was protected under a key that others could read: the file is
    // saved without it at once.
    bool DropExposedPassword = false;
    void TakeSettingsNotes(const SettingsReadNotes& notes);
    // Called once the main window and the login dialog are shown: the boxes of the above, the
    // password's at the login dialog.
    void ShowStartupNotices();

private:
    // The parts of FormCreate, in its order.
    void StartWithTexts();          // the language texts
    void StartInProgramFolder();    // the program folder and the site settings
    void SetStartValues();          // the first values of the game and the chat rooms
    void SetStartFlags();           // the window's place and the flags before a login
    void SetStartBoardAndHosts();   // the calls board and the hosts
    void StartFromSettings();       // the settings file
    void StartCardPanels();         // the card panels; old sound-set packages go
    void StartWithLogo();           // the logo in the advert space
    void ShowStartScreen();         // the welcome status and the pictures before a login
    void StartBallMachine();        // the welcome sound and the ball machine
    void StartDaubersAndSkin();     // the daubers' colours and the skin

public:

    // ---- host connection and protocol
    void Connect();
    // Opens channel k (1 request, 3 game, 4 waiting) on its socket's own port, which the site
    // settings gave it at start.
    void OpenSocket(int k);
    void RestartSocket(int k);
    void TickWatchdog();
    void ShowBadComms();
    // A new request on the request channel: the failures are counted from nought and the
    // channel opens for PendingRequest (or holds it while a buy awaits its reply).
    void OpenRequestChannel();
    void BasicClientSocket1Connect(TBasicClientSocket* Sender, TLineSocket* Socket);
    void BasicClientSocket3Connect(TBasicClientSocket* Sender, TLineSocket* Socket);
    void BasicClientSocket4Connect(TBasicClientSocket* Sender, TLineSocket* Socket);
    // The host ended the game or the waiting channel.
    void BasicClientSocket3Disconnect(TBasicClientSocket* Sender, TLineSocket* Socket);
    void BasicClientSocket4Disconnect(TBasicClientSocket* Sender, TLineSocket* Socket);
    // Channel k (3 or 4) is the one the client listens on between its login and the game start.
    bool LiveChannelNeeded(int k) const;
    // A failed attempt on channel k (3 or 4), or its connection lost while it is needed: counted
    // and made again after the pause.
    void RetryLiveChannel(int k, bool onlyWhileNeeded);
    // The attempt on channel k (3 or 4) has ended: a connection that stands takes its lines to
    // lineReceived; a failed one is retried.
    void LiveChannelConnected(int k, TLineSocket* Socket, void (TForm1::*lineReceived)(const String&));
    void RequestLineReceived(const String& line);
    void WaitLineReceived(const String& line);
    void GameLineReceived(const String& line);
    void RouteRequestReply(const String& line);
    void HandleHostMessage(int kind, const String& line);
    // A failed connection attempt is made again after a pause, one pending retry per channel
    // (the request channel's is its own).
    TRetryDelay RetryDelay3, RetryDelay4;
    // The game id that the winners request sends (the winners window's GameId).
    String WinnersGameId;
    // The update branch of Connect, and the reveal of the next call on a watchdog tick.
    void LaunchUpdate();
    void RevealNextCall();

    // ---- game cycle (canvas_game.cpp) and the reveal of the calls (canvas_reveal.cpp)
    // The session moves between its phases by the transitions below, one function each; beside
    // each stands what it leaves of the phase flags (LoggedIn, SalesStatusSeen, OnWaitingChannel,
    // CountdownOn, BuyAllowed, CardCountAllowed, CardBought, CardsPurchased, GameRunning,
    // RevealRunning, PostGameWait). A flag a transition does not name keeps its value.
    void Timer1Timer(TObject* Sender);
    // One second of a tick; the watchdog runs in the first second that finds it
    // due, once a tick. False when the seconds after it have nothing more to count.
    bool CountSecond(bool& watched);
    void balltimerTimer(TObject* Sender);
    void CLEARALL();
    void HandleSalesStatus(const String& line);
    void HandleGameStart(int kind, const String& line);
    // Buyers are being taken: OnWaitingChannel false, CountdownOn; the game channel opens.
    void MoveToGameChannel();
    // The first status of the coming game: LoggedIn, SalesStatusSeen, BuyAllowed, CardCountAllowed.
    void OpenSales(int secondsToStart);
    // Below kCardCountClosesBelow seconds to the start: CardCountAllowed false, their buttons hidden.
    void CloseCardCounts();
    // BuyAllowed and CardCountAllowed false, their buttons hidden, an unsent buy given up.
    void CloseSales();
    // The last seconds with a bought card: sales closed, CountdownOn false, the ball machine shown.
    void WaitForGameStart();
    // GameRunning, RevealRunning; CountdownOn false, sales closed, the game channel closed.
    void StartGame();
    // The bingo of the game that is being played: the game ends kTicksAfterBingo ticks later.
    void BingoCalled();
    void GameOver();
    void TerminateGame();
    // The steps that GameOver and TerminateGame share; played: GameOver's. RevealRunning,
    // GameRunning, CardsPurchased, CardBought, LoggedIn, SalesStatusSeen false; CountdownOn,
    // OnWaitingChannel; then the post-game wait, or the log-off when the credits are used up.
    void EndGame(bool played);
    // RevealRunning false, the ball timer stopped.
    void StopReveal();
    // PostGameWait until PostGameDeadline, when ResetForNextGame logs in again.
    void EnterPostGameWait(bool played);
    // The end of a game with the credits used up: logged off (LogOff), PostGameWait false.
    void LogOffCreditsUsedUp();
    // No card in the coming game: sales closed, CardBought false, the Bingo! button hidden.
    void LeaveComingGame();
    // LoggedIn and SalesStatusSeen false, the game's data cleared (CLEARALL: CardsPurchased
    // false), the card area empty, the one-second tick stopped.
    void LogOff();
    // A player without a card (or with cards of another game) is logged off: the channels closed,
    // RevealRunning, GameRunning, PostGameWait false, LeaveComingGame, LogOff; OnWaitingChannel,
    // CountdownOn; the login dialog shown.
    void ResetWithoutCards();
    // The cards are of another game than the host's: ResetWithoutCards, and the player told.
    void LogOffCardsOfAnotherGame();
    // Once the post-game wait is over (CountSecond has cleared PostGameWait): the window readied
    // for the next game, and the automatic login.
    void ResetForNextGame();
    bool ShowBall(int number);
    void ShowRecentCalls();
    String BallName(int number);
    // Hides the four card-count buttons with their caption, and the Buy button with its caption.
    void HideBuyElements();
    // The post-game wait ends at this moment of the program's monotonic clock (ms).
    int64_t PostGameDeadline = 0;
    int LastBall = 99;
    int CallIndex = 0;
    // The box of missing call data is open; the game ends when it is closed.
    bool MissingCallsBoxOpen = false;
    // The calls that the game-start line stored (the terminator stands behind them).
    int CallCount = 0;
    JackpotTextTable JackpotTexts;
    String PlayerCount;

    // ---- card slots, paging, layout
    void CreateCardPanels();
    void HideCardPanels();
    void LeftCardClick(TObject* Sender) override;
    void RightCardClick(TObject* Sender) override;
    void FormResize(TObject* Sender);
    void LayoutCards();
    void UpdateBuyControls();
    void Refresh1Click(TObject* Sender);
    void iset1Click(TObject* Sender);
    void Splitter2Moved(TObject* Sender);
    void dpresentMouseDown(TObject* Sender, TMouseButton button, int x, int y);
    void adpresentMouseDown(TObject* Sender, TMouseButton button, int x, int y);
    void BingoMarker1Click(TObject* Sender);
    void Shape6Click(TObject* Sender);
    // The card control of slot k (1..10; ERangeError otherwise).
    BingoCard* SlotCard(int k) const;
    // Slot k stands in the card area: it and every panel it lies in up to this window are shown.
    bool SlotOnScreen(int k) const;
    void SetDaubColor(TColor c);
    void SetAutoDaubColor(TColor c);
    void Small1Click(TObject* Sender);
    void Large1Click(TObject* Sender);
    void AutodauberClick(TObject* Sender);
    // The pattern of the coming game, decoded into the pattern fields.
    void SetPattern(const String& code);
    void LoadPatternGrid(const String& name);

    // ---- card requests, buying, the bingo claim
    void S1ImageClick(TObject* Sender);
    void Button6Click(TObject* Sender);
    void Button8Click(TObject* Sender);
    void Button9Click(TObject* Sender);
    void RequestCardSlots();
    // On the slot the request was made for (the current one when none is given).
    void SetCardFace(const String& faceText, int card, const String& serial, int count, int slot = 0);
    void SetBoughtCardFace(const String& faceText, int card, const String& serial, int slot = 0);
    void Button3Click(TObject* Sender);
    void MarkCardBought(const String& ticketCode, int slot = 0);
    void EnableCardButtons();
    void DisableCardButtons();
    bool CardsMatchGame(const String& gameNumber);
    int CountWins();
    void Button4Click(TObject* Sender);
    void RequestWinners(const String& gameId);
    void ShowLastGamesWinners1Click(TObject* Sender);
    void ConnecttoGame1Click(TObject* Sender);
    // The request channel: what it has issued, sent and held, and its reply bound (its whole
    // life: requestchannel.h). The handlers below take its socket's events.
    TRequestChannel Requests{BasicClientSocket1, [this] { OpenChannel(1); }, [this] { RequestUnanswered(); }};
    // A buy line has gone out on the open request connection and its reply has not come yet.
    bool BuyAwaitingReply() const;
    // The request held for a buy, asked for again once the buy's reply has been handled or its
    // connection has ended.
    void ReleaseHeldRequest();
    // Opens channel k; on the request channel for the issued request as it stands (a retry).
    void OpenChannel(int k);
    // The buy's connection ended without a reply that could be read (why: how it ended).
    void BuyNotConfirmed(const String& why = "the connection ended before its answer came");
    // The status line of a buy whose answer is awaited.
    void ShowBuyBeingConfirmed();
    // A player left without a bought card once the buy has been decided, with fewer than five
    // seconds to the start or in a game that started meanwhile, is logged off.
    void LogOffWithoutCardIfDue();
    // Buy has been withdrawn for this game: a buy that has not gone out yet (waiting for its
    // retry or its connection) is given up, so it can never go out late.
    void GiveUpUnsentBuy();
    // The reply bound passed (TRequestChannel::kReplyBoundMs): the connection is given up.
    void RequestUnanswered();
    // The request line did not fit the connection's write buffer: nothing went out.
    void RequestNotSent(int kind);
    void BasicClientSocket1Disconnect(TBasicClientSocket* Sender, TLineSocket* Socket);
    // The request channel's attempt failed (error: its Winsock number): counted, shown on the
    // progress bar, the alert after 90 in a row, and made again after the pause.
    void RequestAttemptFailed(int error);
    // Binds the handlers of the card slots' and buying controls.
    void BindCardControls();

    // ---- replies of the request channel
    void HandleLoginReply(const String& line);
    // The login success being handled has read every field its countdown needs.
    bool LoginReadToCountdown = false;
    void HandleOneSlotReply(const String& line, int kind, int slot);
    void HandleAllSlotsReply(const String& line);
    void HandleBuyReply(const String& line, int slot);
    void HandleWinnersReply(const String& line);
    // The lines of the waiting and game channels (kinds 1 to 5).
    void HandleGameLine(int kind, const String& line);
    // The jackpot table of a login success whose pattern uses one.
    void ParseJackpotTable(const String& table);

    // ---- sound
    void PlayWave(const String& name);
    void PlayFile(const String& name);
    void PlayOrBeep(const String& name);
    void CheckSound(const String& name);
    void PlayNextGameIs();
    void PlayBingoSetSound();
    void SetCallerSet(const String& prefix);
    void SetBingoSet(const String& prefix, const String& count);
    void MediaPlayer1Notify(TObject* Sender);
    void TurnSoundON1Click(TObject* Sender);
    void OFF1Click(TObject* Sender);
    void GetNewSounds1Click(TObject* Sender);
    void GetFunBingos1Click(TObject* Sender);
    void Get1Click(TObject* Sender);
    // The round buttons' own click sound.
    void PlayClickSound(TObject* Sender, const String& sound);
    // The player's mode as its name ("Playing", "Stopped", ...).
    String PlayerModeName() const;

    // ---- pictures of the program folder: shown when present, else asked of the file fetcher
    void LoadAdPicture(const String& name);
    void LoadAdSpace2(const String& name);
    // The two above: the picture into its image when the program folder has it, else asked of
    // the file fetcher under its kind (fkAdSpace1, fkAdSpace2), which loads it there.
    void LoadOrFetchInto(TImage* image, const String& name, int kind);
    void LoadWinnersPicture(const String& name);
    void EnsureFile(const String& name);
    // LoadPatternGrid (declared with the pattern operations) takes a name, or "FAILED" for the
    // stand-by picture after a grid fetch that failed.
    void ShowPatternPicture(const String& name);
    void LoadPatternPicture(const String& name);
    // Asks the file fetcher for a missing file of a TFetchKind.
    void RequestFile(const String& name, int kind);
    // Runs one load of the picture called name: a fetch that failed or a file that cannot be
    // read never leaves the step that asked for it; the file's error is reported once, after
    // the event in progress (canvas_pictures.cpp).
    void GuardPicture(const String& name, const std::function<void()>& load);
    std::set<String> ReportedPictureErrors;
    // A picture of the installation: one that cannot be read leaves the control empty.
    static void LoadInstalledPicture(TImage* image, const String& name);

    // ---- skins, pages, menus
    void ApplySkin(const String& top, const String& back, const String& arrow, TColor color);
    void logo1Click(TObject* Sender);
    void Woody1Click(TObject* Sender);
    void Blue1Click(TObject* Sender);
    void Green1Click(TObject* Sender);
    void Classic1Click(TObject* Sender);
    void Neon1Click(TObject* Sender);
    void Stucco1Click(TObject* Sender);
    void Linen1Click(TObject* Sender);
    void Pinky1Click(TObject* Sender);
    void Walls1Click(TObject* Sender);
    void Water1Click(TObject* Sender);
    void si1Click(TObject* Sender);
    void OnlineHelp1Click(TObject* Sender);
    void adspace1DblClick(TObject* Sender);
    void Quit1Click(TObject* Sender);
    void About2Click(TObject* Sender);
    void FormHide(TObject* Sender);
    // Set once the program is ending (Quit, or the window closed): the window's hiding then is
    // part of the end, not something to tell the player.
    bool ProgramEnding = false;

    // ---- chat rooms
    void EnterChatRoom(int k);
    void JoinChatRoom1Click(TObject* Sender);
    void ChatRoom2Click(TObject* Sender);
    void ChatRoom3Click(TObject* Sender);
    void ChatRoom4Click(TObject* Sender);
    void ChatRoom5Click(TObject* Sender);
    void ChatRoom6Click(TObject* Sender);
    void LeaveChatRoom1Click(TObject* Sender);
    void mTextKeyUp(TObject* Sender, int& Key);
    void SendChatPhrase(const String& phrase);
    void Panel17Click(TObject* Sender);
    void Panel19Click(TObject* Sender);
    void Panel20Click(TObject* Sender);
    void Panel21Click(TObject* Sender);
    void Panel22Click(TObject* Sender);
    void Panel23Click(TObject* Sender);
    void Panel24Click(TObject* Sender);
    void Panel25Click(TObject* Sender);
    // Bound to Panel9 ("Refresh"): asks for the member list again. Panel4 ("Clear") calls clearLog.
    void Panel4Click(TObject* Sender);
    void clearLog(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void ChatClientConnect(TTextClient* Sender);
    void ChatClientLineReceived(TTextClient* Sender, const String& line);
    void ChatClientDisconnect(TTextClient* Sender);
    void ChatClientLineTooLong(TTextClient* Sender, int longest);
    // The chat panel's share of the play area, for the card layout: the card column at the
    // left, the splitter and the chat panel filling the rest while a room is open.
    void ShowChatPanel();
    void HideChatPanel();
    // The resize rule: an open chat panel keeps at least 100 pixels of the play area.
    void FitCardColumnToChat();
    // The member list's columns for its width (the last step of every card layout).
    void SetChatMemberColumns();
    String ChatNick;             // at most 15 characters
    String ChatPort;             // at most 255 characters
    // A too-long line was dropped and the player told, once per room visit.
    bool ChatLineDropNoticed = false;
    // A member past the list's bound was dropped and the player told, once per room visit.
    bool ChatMembersDropNoticed = false;
    // A line at the end of the chat log, which keeps only its most recent lines.
    void AddChatLog(const String& line);
    // A member at the end of the list, unless the list is full (then the player is told once).
    bool AddChatMember(const String& name);

    // ---- the board of called numbers
    void boardDrawCell(TObject* Sender, int col, int row, const TRect& rect);
    void SetBoardCell(int letter, int index, int value);
    void MarkBoardNumber(int number);
    void ClearBoard();

private:
    void CreateComponents();
    void CreateMenu();
    void CreatePictureArea();
    void CreateSideColumn();
    void CreatePlayArea();
    void CreateBottom();
};

extern TForm1* Form1;
