#pragma once
// The state of the main window that the card controls, the dialogs and the protocol share. The
// main window (TForm1) holds exactly one of these; everything else reaches it through Form1 or,
// where no widget is needed, through MainState.
#include "clientversion.h"
#include "core/checked.h"
#include "core/sysutils.h"
#include "gametimings.h"

#include <cstdint>

class CardPanel1;
class TObject;

// A winning mask of a pattern: 1 = the cell must be daubed, [column 0..4, row 0..4].
using PatternMask = Grid5<int>;

struct TChatRoom {
    String Port;      // at most 255 characters
    String Address;
};

struct MainWindowState {
    virtual ~MainWindowState() = default;

    // ---- the player's cards and the slots
    // A buy of this game has been confirmed by the host (HandleBuyReply); a new login is refused
    // until the game ends (EndGame, CLEARALL).
    bool CardsPurchased = false;
    // Chat names whose lines are not shown (a click on a name of the member list, ListBox1Click).
    CheckedArray<String, 1, 10> IgnoreList;
    // The card slots in play (FormCreate; never changed since).
    int CardsInPlay = 6;
    // The game the host names in its status and start lines (HandleSalesStatus,
    // HandleGameStart; "000000" again in CLEARALL). The winners request sends it.
    String GameNumber = "000000";
    // The card panels stand: resizing lays them out and the dauber colours reach them (set at
    // the end of FormCreate).
    bool CardsReady = false;
    // The slot shown and asked for by the card buttons, 1..CardsInPlay (the page arrows,
    // iset1Click, the login reply and the resets).
    int CurrentCard = 0;
    // The card panels of the ten slots (CreateCardPanels).
    CheckedArray<CardPanel1*, 1, 10> CardPanels;
    // One cell of a card in pixels, from the first card (CreateCardPanels).
    int CardCellWidth = 24, CardCellHeight = 24;

    // ---- sounds: the bingo shouts' set, the caller's set, the language
    // Which shout of the bingo set comes next, 0: the standard "Bingo.wav" (settings file,
    // SetBingoSet from the Fun Bingos dialog, raised by PlayBingoSetSound).
    int BingoSetIndex = 0;
    // File prefix and size of the bingo shouts' set (settings file, SetBingoSet).
    String BingoSetPrefix;
    int BingoSetCount = 0;
    // File prefix of the caller's voice (settings file, SetCallerSet from the caller dialog).
    String CallerSetPrefix;
    // The language code the login and buy lines send (ApplyLanguageTexts, text 10).
    String LanguageCode = "en";
    // While a sound-set dialog is open every sound plays as "null" and the click sound not at
    // all (its menu item sets it; the dialog clears it when it closes).
    bool SoundsMuted = false;
    // "TRUE": sounds are played (settings file, the Sounds menu's ON and OFF, a player failure
    // turns it off).
    String SoundOn;
    // The sound of the last call revealed (RevealNextCall), "welcome" at the start.
    String CallSound = "welcome";

    // ---- the pattern of the coming game (DecodePatternCode, patterns.cpp; cleared in CLEARALL)
    // The pattern picture that the game start names (HandleGameStart; the file fetcher sets
    // it to the file it fetched).
    String PatternPicture = "bingo.gif";
    // The winning masks of the pattern.
    CheckedArray<PatternMask, 1, 50> PatternMasks;
    // The pattern's class letter (its code's first character), ' ' for none.
    char PatternClass = ' ';
    // The jackpot follows the table of the login reply (the code's second character is "1").
    bool UseJackpotTable = false;
    // The code's digits as decoded (rows of a shape, or a pack's size).
    CheckedArray<int, 1, 5> PatternDigits;
    // The pattern's grid picture and its sound, named after its id ("patNN.gif", "patNN.wav").
    String PatternGridPicture;
    String PatternSound;
    // The masks in use of PatternMasks.
    int PatternCount = 0;

    // ---- the channels, the sales and the game
    // Failed attempts in a row on the request channel; the alert comes at 90 (counted by the
    // request channel's failures, reset by every new request and by the alert box).
    int ConnectRetries = 0;
    // Seconds since the live channel was last heard (counted by the tick, reset by every
    // line or reconnection); past its limit the watchdog reconnects the channel.
    int SilenceSeconds = 0;
    // The watchdog's mark for the game channel (3) and the waiting channel (4): 0 unarmed, the
    // seconds to the start once armed, 999 to reconnect (TickWatchdog, RestartSocket; armed by
    // the move to a channel in HandleGameLine and HandleLoginReply).
    int GameChannelArm = 0;
    int WaitChannelArm = 0;
    // Buy and the card-count buttons are offered with the slot shown (UpdateBuyControls): opened
    // by HandleSalesStatus, closed by the countdown (the counts below 35 seconds, Buy below 25),
    // the game start and the resets.
    bool BuyAllowed = false;
    bool CardCountAllowed = false;
    // A game is being played: from its start (StartGame) to its end (EndGame, ResetWithoutCards).
    bool GameRunning = false;
    // No login of this run has succeeded yet: the first one shows the news and the alias
    // check (HandleLoginReply clears it).
    bool FirstLogin = true;

    // ---- what the web login's reply gives (Tlogindialog::Button1Click, loginform.cpp)
    // "UPGRADE" makes Connect start the update instead of the login.
    String Instruction;
    // The question the update asks first.
    String InstructionMessage;
    // Where the update's program comes from: folder address and file name.
    String DownloadUrl;
    String DownloadFile;
    // The site's player pages, opened by Online Help and the logo (the site settings' root
    // until the web login names one).
    String AdminUrl;
    // The host of the program's files: sounds and the pictures of the programme (web login).
    String FilesHost;
    // The news document's address (web login), and the one last shown, kept in the settings
    // file (the news window sets it once shown).
    String NewsUrl;
    String LastNewsUrl;
    // Picture names [0..6]: 1 LogoPicture, 2 AdSpace2Picture, 3 WinnersPicture (FormCreate's
    // defaults, then the web login's).
    CheckedArray<String, 0, 6> PictureNames;
    String& LogoPicture() { return PictureNames[1]; }
    String& AdSpace2Picture() { return PictureNames[2]; }
    String& WinnersPicture() { return PictureNames[3]; }
    // The host of the game's pictures (web login).
    String ImageHost;

    // ---- chat, settings, and the session's phase
    // The chat rooms that the web login names (Tlogindialog::Button1Click; "0" before it).
    CheckedArray<TChatRoom, 1, 10> ChatRooms;
    // A chat room is open (EnterChatRoom; cleared when it is left or its connection ends).
    bool ChatOpen = false;
    // The web login allows chat ("chatok").
    bool ChatAllowed = false;
    // "TRUE": the auto-dauber is on (settings file, the Dauber menu's AUTODAUBER).
    String AutoDaubSetting;
    // The web login has succeeded once: the login shows the jackpot and balance fields.
    bool WebLoginDone = false;
    // A request is on its way on the request channel and its reply not handled yet (the
    // request channel; the countdown clears it at 25 seconds). The card buttons read it.
    bool RequestBusy = false;
    // The wait after a game until the next sales (EndGame sets it; the tick ends it at its
    // deadline, ResetWithoutCards cancels it).
    bool PostGameWait = false;
    // The client listens on the waiting channel (4), not the game channel (3): set by the login
    // reply and the resets, cleared by the move to the game channel (HandleGameLine).
    bool OnWaitingChannel = true;
    // The bingo shout of this game has not been played yet (StartGame sets it, BingoCalled
    // plays it once).
    bool BingoSoundPending = true;
    // The countdown to the start runs (the login reply and the resets set it; the start and
    // the last seconds with a card stop it).
    bool CountdownOn = true;
    // The player is logged in for the coming game (the login reply, HandleSalesStatus; cleared
    // when a game ends or the player is logged off without a card).
    bool LoggedIn = false;
    // The sales of the coming game have been opened by a status line (HandleSalesStatus; cleared
    // by the game's end and the resets).
    bool SalesStatusSeen = false;
    // Seconds to the next watchdog check or reveal step (the tick counts it down; set from
    // RevealPeriod, 30 after a bingo, 15 after a game).
    int RevealCountdown = kRevealPeriodSoundOn;
    // Seconds between reveal steps: 9 with sound, 10 without (the Sounds menu, a player failure).
    int RevealPeriod = kRevealPeriodSoundOn;

    // ---- the board of called numbers and the calls
    // The board's font size (the Fonts menu: 7 small, 8 large), row height and numbers a row.
    int BoardFontSize = 8;
    int BoardRowHeight = 17;
    int NumbersPerRow = 15;
    // The call positions at which the game ends and at which the bingo is called (the game-start
    // line, HandleGameStart; BingoIndex 75 again in CLEARALL).
    int EndIndex = 0;
    int BingoIndex = 75;
    String RecentCalls;                 // the last five calls shown
    // The calls are being revealed (StartGame to EndGame).
    bool RevealRunning = false;
    // The game's call codes from position 0 (HandleGameStart; "0" everywhere in CLEARALL).
    CheckedArray<char, 0, 80> CallSequence;

    // ---- the player and the hosts
    // The player's credits as the host last told them (login and buy replies).
    String Balance;
    // The login's name and password (settings file, the web login).
    String UserName;
    String Password;
    // "TRUE": the login dialog asks for the password; "FALSE": it is remembered (settings
    // file, the login dialog's check box, TakeSettingsNotes when it cannot be read).
    String AskPassword;
    // The host of the three game channels (site settings, then the web login).
    String GameHost;
    // The address of the chat room entered ("nc": none; EnterChatRoom).
    String ChatAddress = "nc";
    // The login server (site settings, then the settings file's "WS:").
    String WebServer;
    // The player's name at the tables, as the login reply gives it; the buy line sends it.
    String Alias;
    // The version the web login sends (FormCreate).
    String ClientVersion = kClientVersion;
    // The version tag the login and buy lines send (FormCreate).
    String VersionTag = ClientVersionTag();
    // A card is bought for this game: at the last seconds the player plays (MarkCardBought;
    // cleared by the game's end and the resets).
    bool CardBought = false;
    // Seconds to the game's start, as the host gave them (the login reply, HandleSalesStatus)
    // and counted down by the tick.
    int SecondsToStart = 0;
    // The jackpot shown (the status and start lines; the jackpot table during the reveal).
    String JackpotAmount;
    // The request that the next press or retry asks for on the request channel (rqLogin,
    // rqBuy, ...; set by Connect and the card and winners buttons).
    int PendingRequest = 0;

    // Kept beside the rest of the state:
    // the settings file's "V0:" value, read and written back unchanged;
    String ConfigV0;
    // the login's credentials as the login line sent them (RequestLine, hostprotocol.cpp); the
    // buy line sends the same.
    String Credentials;

    // The page buttons of every card slot turn the page through the main window (a state
    // without a window ignores them).
    virtual void LeftCardClick(TObject*) {}
    virtual void RightCardClick(TObject*) {}
};

// The one main-window state of the program (set by the main window; tests install their own).
extern MainWindowState* MainState;
