#pragma once
// The state of the main window that the card controls, the dialogs and the protocol share. The
// main window (TForm1) holds exactly one of these; everything else reaches it through Form1 or,
// where no widget is needed, through MainState.
#include "core/checked.h"
#include "core/sysutils.h"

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

    bool CardsPurchased = false;
    CheckedArray<String, 1, 10> IgnoreList;
    int CardsInPlay = 6;
    String GameNumber = "000000";
    bool CardsReady = false;
    int BingoSetIndex = 0;
    String BingoSetPrefix;
    int BingoSetCount = 0;
    String CallerSetPrefix;
    String LanguageCode = "en";
    int ConnectRetries = 0;
    bool SoundsMuted = false;
    String PatternPicture = "bingo.gif";
    String AskPassword;
    CheckedArray<PatternMask, 1, 50> PatternMasks;
    char PatternClass = ' ';
    bool UseJackpotTable = false;
    CheckedArray<int, 1, 5> PatternDigits;
    String PatternGridPicture;
    String PatternSound;
    int PatternCount = 0;
    CheckedArray<TChatRoom, 1, 10> ChatRooms;
    int SilenceSeconds = 0;
    int GameChannelArm = 0;
    int WaitChannelArm = 0;
    bool BuyAllowed = false;
    bool CardCountAllowed = false;
    int CurrentCard = 0;
    CheckedArray<CardPanel1*, 1, 10> CardPanels;
    int CardCellWidth = 24, CardCellHeight = 24;
    bool GameRunning = false;
    bool FirstLogin = true;
    String Instruction;
    String InstructionMessage;
    String DownloadUrl;
    String DownloadFile;
    String ClientVersion = "466";
    String SoundOn;
    String AdminUrl;
    String FilesHost;
    String NewsUrl;
    String LastNewsUrl;
    String CallSound = "welcome";
    // Picture names [0..6]: 1 LogoPicture, 2 AdSpace2Picture, 3 WinnersPicture.
    CheckedArray<String, 0, 6> PictureNames;
    String& LogoPicture() { return PictureNames[1]; }
    String& AdSpace2Picture() { return PictureNames[2]; }
    String& WinnersPicture() { return PictureNames[3]; }
    String ImageHost;
    bool ChatOpen = false;
    bool ChatAllowed = false;
    String AutoDaubSetting;
    bool WebLoginDone = false;
    bool RequestBusy = false;
    bool PostGameWait = false;
    bool OnWaitingChannel = true;
    bool BingoSoundPending = true;
    bool CountdownOn = true;
    bool LoggedIn = false;
    bool SalesStatusSeen = false;
    int RevealCountdown = 9;
    int RevealPeriod = 9;
    int BoardFontSize = 8;
    int BoardRowHeight = 17;
    int NumbersPerRow = 15;
    int EndIndex = 0;
    int BingoIndex = 75;
    String RecentCalls;                 // the last five calls shown
    bool RevealRunning = false;
    CheckedArray<char, 0, 80> CallSequence;
    String Balance;
    String UserName;
    String Password;
    String GameHost;
    String ChatAddress = "nc";
    String WebServer;
    String Alias;
    String VersionTag = "PLWIN466";
    bool CardBought = false;
    int SecondsToStart = 0;
    String JackpotAmount;
    int PendingRequest = 0;

    // Shared by one Part each, kept here beside the rest of the state.
    String ConfigV0;
    String Credentials;

    // The page buttons of every card slot turn the page through the main window (a state
    // without a window ignores them).
    virtual void LeftCardClick(TObject*) {}
    virtual void RightCardClick(TObject*) {}
};

// The one main-window state of the program (set by the main window; tests install their own).
extern MainWindowState* MainState;
