// Start-up of the main window, its language texts and the settings file.
#include "canvas.h"

#include "core/application.h"

#include "core/files.h"
#include "gametimings.h"
#include "langutils.h"
#include "loginform.h"
#include "os/dataprotect.h"
#include "settings.h"
#include "sitesettings.h"
#include "ui/cursors.h"
#include "ui/epimage.h"
#include "ui/eproundbtn.h"
#include "net/basicclientsocket.h"
#include "ui/grids.h"

#include <utility>

TForm1* Form1 = nullptr;

void TForm1::FormCreate(TObject*)
{
    StartWithTexts();
    StartInProgramFolder();
    SetStartValues();
    SetStartFlags();
    SetStartBoardAndHosts();
    StartFromSettings();
    StartCardPanels();
    StartWithLogo();
    ShowStartScreen();
    StartBallMachine();
    StartDaubersAndSkin();
}

void TForm1::StartWithTexts()
{
    // Texts come from the folder the program was started in. A file that cannot be read is
    // reported, and the texts stay "-" as without one.
    Dispatch([] { LoadTexts("English"); });
    ApplyLanguageTexts();
}

void TForm1::StartInProgramFolder()
{
    // GIF pictures draw directly (the picture class always does), so nothing is set for them.
    // From here on every relative name is resolved in the program folder.
    if (!ProgramFolder().empty())
        SetCurrentDir(ProgramFolder());
    Site() = LoadSiteSettings(String());
    BasicClientSocket1->Port = IntToStr(Site().RequestPort);
    BasicClientSocket3->Port = IntToStr(Site().GamePort);
    BasicClientSocket4->Port = IntToStr(Site().WaitPort);
}

void TForm1::SetStartValues()
{
    SoundsMuted = false;
    PatternPicture = "bingo.gif";
    CardsInPlay = 6;
    CardsReady = false;
    SilenceSeconds = 0;
    ClientVersion = kClientVersion;
    VersionTag = ClientVersionTag();
    SetCaption(ClientCaption());
    for (int k = 1; k <= 8; ++k) {
        ChatRooms[k].Port = "0";
        ChatRooms[k].Address = "0";
    }
    for (int k = 1; k <= 10; ++k)
        IgnoreList[k].clear();
}

void TForm1::SetStartFlags()
{
    // The window's first place and the flags of a client that has not logged in yet.
    SetBounds(0, 0, 640, 525);
    GameRunning = false;
    FirstLogin = true;
    ChatAddress = "nc";
    ChatAllowed = false;
    QCursor marker;
    if (LoadCursorFromFile("dab4.cur", marker))
        SetScreenCursor(5, marker);
    RequestBusy = false;
    RevealPeriod = kRevealPeriodSoundOn;
    RevealCountdown = kRevealPeriodSoundOn;
    BingoSoundPending = true;
    PostGameWait = false;
    RevealRunning = false;
    WebLoginDone = false;
    ChatOpen = false;
}

void TForm1::SetStartBoardAndHosts()
{
    // The calls board's layout, and the hosts of the site settings with no login yet.
    MultiPanel->SetAlign(alClient);
    BoardRowHeight = 17;
    NumbersPerRow = 15;
    board->Canvas().Font.Name = "Arial";
    UserName.clear();
    Password.clear();
    WebServer = Site().LoginServer;
    GameHost = Site().GameHost;
    AdminUrl.clear();
    FilesHost.clear();
    SetBounds(1, 1, 640, 525);
}

void TForm1::StartFromSettings()
{
    // The player's settings file, then a client waiting to log in.
    LoadDefaults();
    LoggedIn = false;
    SalesStatusSeen = false;
    CountdownOn = true;
    OnWaitingChannel = true;
    tbimage->Hide();
    tbtext->Hide();
    button4->Hide();
}

void TForm1::StartCardPanels()
{
    // The card panels, all empty; sound-set packages of an earlier run go.
    CreateCardPanels();
    CLEARALL();
    std::vector<String> packages;
    for (int i = 1; i <= 20; ++i)
        for (const char* kind : {"bset", "cset", "aset"})
            packages.push_back(kind + IntToStr(i) + ".exe");
    // One reading of the folder finds them all, whatever the case of their names.
    DeleteFiles(".", packages);
}

void TForm1::StartWithLogo()
{
    // A missing or broken logo leaves the space empty; the start-up goes on.
    lplayers->SetCaption("");
    adspace1->Show();
    Dispatch([this] { adspace1->LoadFromFile("logo.gif"); });
}

void TForm1::ShowStartScreen()
{
    // The welcome status and the pictures the windows show before a login.
    status->SetCaption(GetText(1300));   // "Welcome! Please log in to play."
    RevealPeriod = kRevealPeriodSoundOn;
    Large1->Click();
    HideCardPanels();
    Panel18->Hide();
    GridPanel1->Hide();
    PictureNames.Fill(String());
    PictureNames[0] = "logo.gif";
    LogoPicture() = "logo.gif";
    AdSpace2Picture() = "logo.gif";
    WinnersPicture() = "winnerbox.gif";
    AdminUrl = Site().SiteRoot;
}

void TForm1::StartBallMachine()
{
    // The welcome sound, and the ball machine in its places, hidden until a game.
    CallSound = "welcome";
    PlayWave(CallSound);
    AdSpace2->BringToFront();
    BingoGIF->BringToFront();
    Image10->SetBounds(-10, -4, 127, 100);
    Image10->Hide();
    Image10a->SetBounds(-10, -4, 127, 100);
    Image10a->Show();
    Label5->SetBounds(48, 22, 55, 29);
    Label8->SetBounds(48, 42, 55, 29);
    machineimage->SetBounds(0, -4, 85, 93);
    // The machine's picture comes with the program; without it the machine panel stays black.
    try {
        machineimage->LoadWhenNeeded("machine.gif");
    } catch (const Exception&) {
    }
    Ani2Panel->Hide();
    ballpanel->Hide();
}

void TForm1::StartDaubersAndSkin()
{
    // The daubers' colours and the default skin.
    CardsReady = true;
    SetDaubColor(clBlue);
    if (AutoDaubSetting == "TRUE")
        SetAutoDaubColor(clAqua);
    else
        Autodauber->SetChecked(false);
    // A missing skin picture must not leave the start-up half done.
    Dispatch([this] { ApplySkin("default", "logo", "tealarrow", clTeal); });
    for (TControl* c : std::initializer_list<TControl*>{Ani2Panel, Panel6, ballpanel, MultiPanel, Panel16, Panel18})
        c->SetDoubleBuffered(true);
}

void TForm1::ApplyLanguageTexts()
{
    SetCaption(GetText(100));   // "KAVO Bingo"
    LanguageCode = HasText(10) ? GetText(10) : String("en");   // the texts' language code
    struct Item {
        TControl* control;
        int id;
    };
    const Item captions[] = {
        {Label1, 101}, {Label6, 102}, {s1text, 103}, {tbtext, 104}, {tbimage, 105}, {button4, 106},
        {Panel9, 108}, {Panel4, 109}, {Panel17, 110}, {Panel19, 111}, {Panel20, 112}, {Panel22, 113},
        {Panel23, 114}, {Panel24, 115}, {Panel25, 116}, {Panel21, 117}, {ChatQuit, 118}, {pllls, 119},
        {calllabel, 120}, {label4, 121}, {Label7, 122}, {status, 123}, {Label3, 169}, {Label2, 170},
    };
    for (const Item& i : captions)
        i.control->SetCaption(GetText(i.id));
    tbimage->Repaint();
    struct MenuText {
        TMenuItem* item;
        int id;
    };
    const MenuText menus[] = {
        {Connect1, 124}, {MarkerColor1, 126}, {Fonts1, 127}, {Sound1, 128}, {CHATROOM1, 129},
        {Skins1, 130}, {About1, 131}, {ConnecttoGame1, 132}, {Quit1, 133}, {Autodauber, 138},
        {Shape6, 139}, {BingoMarker1, 140}, {Small1, 141}, {Large1, 142}, {TurnSoundON1, 143},
        {OFF1, 144}, {GetNewSounds1, 145}, {GetFunBingos1, 146}, {Get1, 147}, {logo1, 149}, {si1, 150},
        {Woody1, 151}, {Blue1, 152}, {Green1, 153}, {Classic1, 154}, {Neon1, 155}, {Stucco1, 156},
        {Linen1, 157}, {Pinky1, 158}, {Walls1, 159}, {Water1, 160}, {PopUpNews1, 161},
        {ShowLastGamesWinners1, 162}, {OnlineHelp1, 163}, {NewoftheDay1, 164}, {UPDATE1, 165},
        {UpdateAllFiles1, 166}, {OpenaTroubleTicket1, 167}, {About2, 168},
    };
    for (const MenuText& m : menus)
        m.item->SetCaption(GetText(m.id));
    const Item hints[] = {
        {dpresent, 1200}, {adpresent, 1201}, {Panel9, 1203}, {Panel4, 1204}, {mtext, 1205},
        {Panel17, 1206}, {Panel19, 1207}, {Panel20, 1208}, {Panel24, 1211}, {Panel25, 1212},
        {ChatQuit, 1214}, {Panel22, 1215}, {LeftCard, 1216}, {RightCard, 1217}, {anigrid1, 1218},
        {anigrid2, 1219}, {Panel23, 1220},
    };
    for (const Item& i : hints)
        i.control->SetHint(GetText(i.id));
    Panel21->SetHint("BINGO!!!");
}

void TForm1::LoadDefaults()
{
    String line;
    if (!ReadSettingsFile(kSettingsFile, line)) {
        // There but not readable at all: as without a file, and the player hears of it.
        if (FileExists(kSettingsFile))
            TakeSettingsNotes(SettingsReadNotes{true, false, false});
        return;
    }
    SettingsReadNotes notes;
    String prefix = ReadSettingsLine(*this, line, &notes);
    SetCaption(prefix + " v" + ClientVersion);
    TakeSettingsNotes(notes);
}

namespace {
String SettingsPath() { return ProgramFolder().empty() ? String(kSettingsFile) : ProgramFolder() + "/" + kSettingsFile; }
}

void TForm1::TakeSettingsNotes(const SettingsReadNotes& notes)
{
    if (notes.Damaged)
        SettingsReadNotice = "The settings file " + SettingsPath() +
                             " could not be read whole. What could be read is kept; the rest "
                             "starts from its defaults and is saved anew.";
    if (!notes.PasswordUnreadable)
        return;
    // Nothing logs in by itself with a password that could not be read: the player types it.
    Password.clear();
    AskPassword = "TRUE";
    if (notes.KeyExposed) {
        // What that key protected may have been read: it is never used again, and the password
        // it protected goes from the file.
        dataprotect::ReplaceKey();
        DropExposedPassword = true;
        PasswordNotice = "The key file " + dataprotect::KeyFile() +
                         " that protected your remembered password could be read by others, so a "
                         "new key has been made and the password is no longer remembered. Please "
                         "type your password again.";
    } else {
        PasswordNotice = "Your remembered password could not be read. Please type it again.";
    }
}

void TForm1::ShowStartupNotices()
{
    if (std::exchange(DropExposedPassword, false))
        SaveDefaults();
    const String settings = std::exchange(SettingsReadNotice, String());
    const String password = std::exchange(PasswordNotice, String());
    if (settings.empty() && password.empty())
        return;
    // Once the loop runs, over the windows that stand by then.
    PostToLoop([settings, password] {
        if (!settings.empty())
            ShowMessage(settings);
        if (!password.empty()) {
            // The player wanted it remembered: the box stays ticked for the password typed now.
            if (logindialog)
                logindialog->CheckBox1->SetChecked(true);
            ShowMessage(password);
        }
    });
}

void TForm1::SaveDefaults()
{
    bool passwordDropped = false;
    const String line = BuildSettingsLine(*this, &passwordDropped);
    String why;
    if (!WriteSettingsFile(kSettingsFile, line, &why)) {
        // The old file stays as it was. The status line says so at every failed save, the box
        // once a run.
        SettingsSaveFailed = true;
        status->SetCaption("Settings could not be saved to " + String(kSettingsFile) + ": " + why);
        if (!std::exchange(SettingsSaveFailureShown, true)) {
            const String text = "Your settings could not be saved to " + SettingsPath() + ": " + why +
                                ". Changes made now are lost at the end of this run unless a later "
                                "save succeeds.";
            PostToLoop([text] { ShowMessage(text); });
        }
        return;
    }
    SettingsSaveFailed = false;
    // Saved without the password: the player hears of it once, until a key can be used again.
    if (passwordDropped && !PasswordKeyFailed)
        status->SetCaption("Password not remembered: the protection key " + dataprotect::KeyFile() +
                           " cannot be read or made");
    PasswordKeyFailed = passwordDropped;
}
