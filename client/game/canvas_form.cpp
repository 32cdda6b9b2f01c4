// The main window's components, created and configured in one place: positions, sizes, stored
// captions and hints, colours, visibility and event bindings.
#include "canvas.h"

#include "core/application.h"

#include "media/mediaplayer.h"
#include "media/waveplayer.h"
#include "net/basicclientsocket.h"
#include "net/textclient.h"
#include "ui/colordialog.h"
#include "ui/epimage.h"
#include "ui/eproundbtn.h"
#include "board.h"
#include "hostprotocol.h"
#include "ui/grids.h"

namespace {
// Creates a control of type T with the given parent passed to its constructor, then gives it its
// component name and its bounds; each Create… method below builds its controls through this or the
// two helpers after it.
template <typename T>
T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    T* c = new T(parent);
    c->Name = name;
    c->SetBounds(left, top, width, height);
    return c;
}

// Labels start with zero width and height and a transparent background. Callers that need a fixed
// box (s1text, tbtext, ChatLabel, Label5, Label8) turn auto-size off and set the bounds again
// after this call.
TLabel* MakeLabel(TWinControl* parent, const char* name, int left, int top, const String& caption)
{
    TLabel* l = new TLabel(parent);
    l->Name = name;
    l->SetBounds(left, top, 0, 0);
    l->SetTransparent(true);
    l->SetCaption(caption);
    return l;
}

// Every button panel is 18 pixels high and shows a hand cursor. For the phrase panels in the chat
// area, the hint is also the text SendChatPhrase sends, so changing a hint changes the message
// sent.
TPanel* MakeButtonPanel(TWinControl* parent, const char* name, int left, int top, int width,
    const String& caption, const String& hint)
{
    TPanel* p = Make<TPanel>(parent, name, left, top, width, 18);
    p->SetCaption(caption);
    p->SetHint(hint);
    p->SetCursor(crHandPoint);
    return p;
}
}

TForm1::TForm1()
{
    Name = "Form1";
    // MainState points at this window before any component exists, so code reached during
    // CreateComponents can already find it.
    MainState = this;
    CreateComponents();
    // A box that one source asks for while its earlier box is still open is not shown; the
    // status line tells the player that more came.
    Application->OnHeldBack = [this](const MessageRecord&, int held) {
        status->SetCaption("More messages came while a message box was open (" + IntToStr(held) + " not shown)");
    };
}

TForm1::~TForm1()
{
    // The global is cleared only while it still names this window, so destroying some other TForm1
    // leaves it alone.
    if (MainState == this)
        MainState = nullptr;
    // The held-back handler captures this, so it is unhooked before the window's members go.
    Application->OnHeldBack = nullptr;
    // These objects are made with new and no parent control, so the destructor deletes them
    // itself. The chat client kept after a room ended is released here at the latest.
    delete ChatClient;
    delete BasicClientSocket1;
    delete BasicClientSocket3;
    delete BasicClientSocket4;
    delete MediaPlayer1;
    delete epWavePlayer1;
    delete ColorDialog1;
    delete Timer1;
    delete balltimer;
    // The menu is detached from the window before the menu object is deleted.
    SetMenu(nullptr);
    delete MainMenu1;
}

void TForm1::CreateComponents()
{
    SetCaption(ClientCaption());
    SetBounds(0, 0, 640, 525);
    SetColor(clTeal);
    CreateMenu();

    // Timer1 drives Timer1Timer, the game's countdown tick. balltimer is the reveal timer that
    // StopReveal disables.
    Timer1 = new TTimer(1000);
    Timer1->OnTimer = [this] { Timer1Timer(this); };
    balltimer = new TTimer(2500);
    balltimer->OnTimer = [this] { balltimerTimer(this); };

    // There are three client sockets, one per host port: requests, the game channel (number 3) and
    // the waiting channel (number 4). Only ports and events are set here; the game code opens and
    // restarts them by number.
    BasicClientSocket1 = new TBasicClientSocket;
    BasicClientSocket1->Port = kRequestPort;
    BasicClientSocket1->OnConnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket1Connect(s, c); };
    BasicClientSocket1->OnDisconnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket1Disconnect(s, c); };
    BasicClientSocket3 = new TBasicClientSocket;
    BasicClientSocket3->Port = kGamePort;
    BasicClientSocket3->OnConnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket3Connect(s, c); };
    BasicClientSocket3->OnDisconnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket3Disconnect(s, c); };
    BasicClientSocket4 = new TBasicClientSocket;
    BasicClientSocket4->Port = kWaitingPort;
    BasicClientSocket4->OnConnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket4Connect(s, c); };
    BasicClientSocket4->OnDisconnect = [this](TBasicClientSocket* s, TLineSocket* c) { BasicClientSocket4Disconnect(s, c); };

    MediaPlayer1 = new TMediaPlayer;
    MediaPlayer1->Name = "MediaPlayer1";
    MediaPlayer1->DeviceType = dtWaveAudio;
    MediaPlayer1->Visible = false;
    MediaPlayer1->OnNotify = [this](TObject* s) { MediaPlayer1Notify(s); };
    epWavePlayer1 = new TepWavePlayer;
    epWavePlayer1->Name = "epWavePlayer1";
    ColorDialog1 = new TColorDialog;

    // The play area is made last and is client-aligned, so it fills the space the bottom, top and
    // left areas leave.
    CreateBottom();
    CreatePictureArea();
    CreateSideColumn();
    CreatePlayArea();

    // These two hidden controls are not part of the visible layout.
    soundque = Make<TListBox>(this, "soundque", 0, 0, 10, 10);
    soundque->Hide();
    Memo1 = Make<TMemo>(this, "Memo1", 0, 0, 10, 10);
    Memo1->Hide();

    // Card controls are bound only after every area above exists.
    BindCardControls();
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject*) {
        // ProgramEnding is set before Terminate, so code still running during shutdown can tell
        // the program is ending.
        ProgramEnding = true;
        Application->Terminate();
    };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm1::CreateMenu()
{
    MainMenu1 = new TMainMenu;
    MainMenu1->Name = "MainMenu1";
    // This helper makes a menu item under the given parent and sets its click handler in one step.
    auto item = [](TMenuItem* parent, const char* name, const char* caption, auto handler) {
        TMenuItem* m = new TMenuItem(parent, name, caption);
        m->OnClick = handler;
        return m;
    };
    // An empty handler: items given this one do nothing when clicked.
    auto none = TNotifyEvent();

    Connect1 = MainMenu1->Add("Connect1", "Connect");
    ConnecttoGame1 = item(Connect1, "ConnecttoGame1", "Connect to Game", none);
    Quit1 = item(Connect1, "Quit1", "Quit", [this](TObject* s) { Quit1Click(s); });

    MarkerColor1 = MainMenu1->Add("MarkerColor1", "Dauber");
    Autodauber = item(MarkerColor1, "Autodauber", "AUTODAUBER", [this](TObject* s) { AutodauberClick(s); });
    Shape6 = item(MarkerColor1, "Shape6", "Standard Pointer", none);
    BingoMarker1 = item(MarkerColor1, "BingoMarker1", "Bingo Marker", none);

    Fonts1 = MainMenu1->Add("Fonts1", "Fonts");
    Small1 = item(Fonts1, "Small1", "Small", [this](TObject* s) { Small1Click(s); });
    Large1 = item(Fonts1, "Large1", "Large", [this](TObject* s) { Large1Click(s); });

    Sound1 = MainMenu1->Add("Sound1", "Sounds");
    TurnSoundON1 = item(Sound1, "TurnSoundON1", "ON", [this](TObject* s) { TurnSoundON1Click(s); });
    OFF1 = item(Sound1, "OFF1", "OFF", [this](TObject* s) { OFF1Click(s); });
    GetNewSounds1 = item(Sound1, "GetNewSounds1", "Set Bingo Caller", [this](TObject* s) { GetNewSounds1Click(s); });
    GetFunBingos1 = item(Sound1, "GetFunBingos1", "Get Fun Bingos", [this](TObject* s) { GetFunBingos1Click(s); });
    Get1 = item(Sound1, "Get1", "Set Announcer", [this](TObject* s) { Get1Click(s); });

    CHATROOM1 = MainMenu1->Add("CHATROOM1", "Chat Room");
    // All six rooms start with the caption "closed". EnterFromItem copies the clicked item's
    // caption into ChatLabel and enters room 1 to 6 in menu order.
    JoinChatRoom1 = item(CHATROOM1, "JoinChatRoom1", "closed", [this](TObject* s) { JoinChatRoom1Click(s); });
    ChatRoom2 = item(CHATROOM1, "ChatRoom2", "closed", [this](TObject* s) { ChatRoom2Click(s); });
    ChatRoom3 = item(CHATROOM1, "ChatRoom3", "closed", [this](TObject* s) { ChatRoom3Click(s); });
    ChatRoom4 = item(CHATROOM1, "ChatRoom4", "closed", [this](TObject* s) { ChatRoom4Click(s); });
    ChatRoom5 = item(CHATROOM1, "ChatRoom5", "closed", [this](TObject* s) { ChatRoom5Click(s); });
    ChatRoom6 = item(CHATROOM1, "ChatRoom6", "closed", [this](TObject* s) { ChatRoom6Click(s); });

    Skins1 = MainMenu1->Add("Skins1", "Skins");
    logo1 = item(Skins1, "logo1", "logo", [this](TObject* s) { logo1Click(s); });
    Woody1 = item(Skins1, "Woody1", "Woody", [this](TObject* s) { Woody1Click(s); });
    Blue1 = item(Skins1, "Blue1", "Blue", [this](TObject* s) { Blue1Click(s); });
    Green1 = item(Skins1, "Green1", "Green", [this](TObject* s) { Green1Click(s); });
    Classic1 = item(Skins1, "Classic1", "Classic", [this](TObject* s) { Classic1Click(s); });
    Neon1 = item(Skins1, "Neon1", "Neon", [this](TObject* s) { Neon1Click(s); });
    Stucco1 = item(Skins1, "Stucco1", "Stucco", [this](TObject* s) { Stucco1Click(s); });
    Linen1 = item(Skins1, "Linen1", "Linnen", [this](TObject* s) { Linen1Click(s); });
    Pinky1 = item(Skins1, "Pinky1", "Pinky", [this](TObject* s) { Pinky1Click(s); });
    Walls1 = item(Skins1, "Walls1", "Walls", [this](TObject* s) { Walls1Click(s); });
    Water1 = item(Skins1, "Water1", "Water", [this](TObject* s) { Water1Click(s); });
    si1 = item(Skins1, "si1", "Silly", [this](TObject* s) { si1Click(s); });

    About1 = MainMenu1->Add("About1", "Help");
    PopUpNews1 = item(About1, "PopUpNews1", "Pop-Up News", none);
    // These Help items exist but stay hidden.
    PopUpNews1->SetVisible(false);
    ShowLastGamesWinners1 = item(About1, "ShowLastGamesWinners1", "Show Last Games Winners", none);
    // A caption of "-" makes a separator line.
    new TMenuItem(About1, "N1", "-");
    OnlineHelp1 = item(About1, "OnlineHelp1", "Online Help", [this](TObject* s) { OnlineHelp1Click(s); });
    NewoftheDay1 = item(About1, "NewoftheDay1", "Online News", none);
    NewoftheDay1->SetVisible(false);
    UPDATE1 = item(About1, "UPDATE1", "Update Program Only", none);
    UPDATE1->SetVisible(false);
    UpdateAllFiles1 = item(About1, "UpdateAllFiles1", "Update All Files", none);
    UpdateAllFiles1->SetVisible(false);
    OpenaTroubleTicket1 = item(About1, "OpenaTroubleTicket1", "Open a Trouble Ticket", none);
    OpenaTroubleTicket1->SetVisible(false);
    new TMenuItem(About1, "N2", "-");
    About2 = item(About1, "About2", "About", [this](TObject* s) { About2Click(s); });

    // The menu is attached once it is complete.
    SetMenu(MainMenu1);
}

void TForm1::CreateBottom()
{
    // Panel1 is the status bar along the bottom. Its skin image fills it, and the status label and
    // the progress bar sit on top of that image.
    Panel1 = Make<TPanel>(this, "Panel1", 0, 0, 640, 22);
    Panel1->SetBevels(bvNone, bvNone);
    Panel1->SetAlign(alBottom);
    BottomPanel = Make<TepImage>(Panel1, "BottomPanel", 0, 0, 640, 22);
    BottomPanel->SetAlign(alClient);
    BottomPanel->SetWall(true);
    status = MakeLabel(Panel1, "status", 6, 4, "Welcome...");
    status->SetFontColor(clWhite);
    status->SetFontStyle(fsBold);
    ProgressBar1 = Make<TProgressBar>(Panel1, "ProgressBar1", 520, 5, 110, 12);
    // The bar counts from 0 to 100.
    ProgressBar1->SetRange(0, 100);

    // Panel11 holds the call board and the recent calls. It stays hidden until StartGame shows it,
    // and CLEARALL hides it again.
    Panel11 = Make<TPanel>(this, "Panel11", 0, 0, 640, 88);
    Panel11->SetAlign(alBottom);
    Panel11->SetColor(clBlack);
    Panel11->Hide();
    board = new TDrawGrid(Panel11);
    board->Name = "board";
    board->SetBounds(4, 2, 266, 85);
    SetUpBoardGrid(*board);
    // The grid's last draw argument is not passed to boardDrawCell.
    board->OnDrawCell = [this](TObject* s, int col, int row, const TRect& r, int) { boardDrawCell(s, col, row, r); };
    recent = Make<TPanel>(Panel11, "recent", 280, 20, 300, 40);
    recent->SetColor(clBlack);
    recent->Hide();
    // Five recent-call labels sit 58 pixels apart, at x = 8, 66, 124, 182 and 240 inside the
    // 300-wide recent panel.
    TLabel** recs[] = {&rec1, &rec2, &rec3, &rec4, &rec5};
    const char* names[] = {"rec1", "rec2", "rec3", "rec4", "rec5"};
    for (int i = 0; i < 5; ++i) {
        *recs[i] = MakeLabel(recent, names[i], 8 + i * 58, 8, ".");
        (*recs[i])->SetFont(TFont{"Arial", 14, clYellow, fsBold});
    }
}

void TForm1::CreatePictureArea()
{
    Panel8 = Make<TPanel>(this, "Panel8", 0, 0, 640, 100);
    Panel8->SetBevels(bvNone, bvNone);
    Panel8->SetAlign(alTop);
    Panel6 = Make<TPanel>(Panel8, "Panel6", 0, 0, 640, 100);
    Panel6->SetBevels(bvNone, bvNone);
    Panel6->SetAlign(alClient);
    // The skin image starts at 800 wide, but it is client-aligned, so it takes Panel6's size.
    TopPanel = Make<TepImage>(Panel6, "TopPanel", 0, 0, 800, 100);
    TopPanel->SetAlign(alClient);
    TopPanel->SetWall(true);

    // The advert is hidden at creation. CLEARALL shows it between games, and StartGame hides it
    // when a game begins.
    adspace1 = Make<TImage>(Panel6, "adspace1", 16, 6, 190, 85);
    adspace1->SetCenter(true);
    adspace1->OnDblClick = [this](TObject* s) { adspace1DblClick(s); };
    adspace1->Hide();
    anigrid2 = Make<TImage>(Panel6, "anigrid2", 225, 6, 60, 60);
    anigrid2->SetStretch(true);
    Label3 = MakeLabel(Panel6, "Label3", 212, 70, "Next Game Pattern");
    Label3->SetFontColor(clWhite);

    // All the information labels share one white bold font. Captions sit at x = 322 and their
    // values at x = 382, in rows 18 pixels apart (4, 22, 40, 58, 76).
    TFont info{"Arial", 9, clWhite, fsBold};
    auto infoLabel = [&](const char* name, int left, int top, const String& caption) {
        TLabel* l = MakeLabel(Panel6, name, left, top, caption);
        l->SetFont(info);
        return l;
    };
    pllls = infoLabel("pllls", 322, 4, "Players");
    lplayers = infoLabel("lplayers", 382, 4, "");
    calllabel = infoLabel("calllabel", 322, 22, "Time");
    CallField = infoLabel("CallField", 382, 22, "");
    label4 = infoLabel("label4", 322, 40, "Jackpot");
    // Jackpot and Balance are hidden from the start.
    label4->Hide();
    Jackpot = infoLabel("Jackpot", 382, 40, "");
    Jackpot->Hide();
    Label7 = infoLabel("Label7", 322, 58, "Balance");
    Label7->Hide();
    f_credits = infoLabel("f_credits", 382, 58, "");
    f_credits->Hide();
    Label9 = infoLabel("Label9", 322, 76, "");

    // AdSpace2 and BingoGIF overlap. CLEARALL brings AdSpace2 and then BingoGIF to the front,
    // which sets which one covers the other.
    AdSpace2 = Make<TImage>(Panel6, "AdSpace2", 436, 8, 190, 85);
    AdSpace2->SetCenter(true);
    BingoGIF = Make<TImage>(Panel6, "BingoGIF", 438, 5, 191, 91);
    BingoGIF->SetCenter(true);
    BingoGIF->Hide();

    // Panel7 holds the ball machine (85 wide) and the ball panel (110 wide) side by side; 85 + 110
    // fills its 195 width. It is hidden until the countdown closes or a game starts.
    Panel7 = Make<TPanel>(Panel6, "Panel7", 435, 2, 195, 94);
    Panel7->SetBevels(bvNone, bvNone);
    Panel7->SetColor(clBlack);
    Panel7->Hide();
    Ani2Panel = Make<TPanel>(Panel7, "Ani2Panel", 0, 0, 85, 94);
    Ani2Panel->SetBevels(bvNone, bvNone);
    Ani2Panel->SetColor(clBlack);
    machineimage = Make<TImage>(Ani2Panel, "machineimage", 0, -4, 85, 93);
    machineimage->SetStretch(true);
    ballpanel = Make<TPanel>(Panel7, "ballpanel", 85, 0, 110, 94);
    ballpanel->SetBevels(bvNone, bvNone);
    ballpanel->SetColor(clBlack);
    // Both ball images share the same bounds. They spill 10 pixels left and 4 up past the panel,
    // so the ball's edges are cut off.
    Image10 = Make<TImage>(ballpanel, "Image10", -10, -4, 127, 100);
    Image10->SetStretch(true);
    Image10a = Make<TImage>(ballpanel, "Image10a", -10, -4, 127, 100);
    Image10a->SetStretch(true);
    // The big ball covers the small one (and the panel) while it is shown; the labels that write
    // on the small ball stand in front of both.
    Image10->BringToFront();
    // Label5 and Label8 are fixed 55×29 boxes on the small ball. StartGame empties them and
    // colours them red.
    Label5 = MakeLabel(ballpanel, "Label5", 48, 22, "");
    Label5->SetAutoSize(false);
    Label5->SetBounds(48, 22, 55, 29);
    Label5->SetFont(TFont{"Arial", 16, clBlack, fsBold});
    Label8 = MakeLabel(ballpanel, "Label8", 48, 42, "");
    Label8->SetAutoSize(false);
    Label8->SetBounds(48, 42, 55, 29);
    Label8->SetFont(TFont{"Arial", 16, clBlack, fsBold});
}

void TForm1::CreateSideColumn()
{
    // The left column is 100 wide. Its skin image fills it, and Panel18, which holds the buying
    // and card controls, lies over the image. OpenSales shows Panel18, while LogOff and EndGame
    // hide it.
    Panel16 = Make<TPanel>(this, "Panel16", 0, 0, 100, 300);
    Panel16->SetBevels(bvNone, bvNone);
    Panel16->SetAlign(alLeft);
    SidePanel = Make<TepImage>(Panel16, "SidePanel", 0, 0, 100, 300);
    SidePanel->SetAlign(alClient);
    SidePanel->SetWall(true);
    Panel18 = Make<TPanel>(Panel16, "Panel18", 0, 0, 100, 300);
    Panel18->SetBevels(bvNone, bvNone);
    Panel18->SetAlign(alClient);
    Panel18->SetColor(clTeal);
    // The side controls stand on the skin's tiles, which SidePanel lays out below them.
    Panel18->SetParentBackground(true);

    Label2 = MakeLabel(Panel18, "Label2", 6, 2, "Select Ticket");
    // The previous-card and next-card arrows start hidden.
    LeftCard = Make<TImage>(Panel18, "LeftCard", 4, 16, 22, 22);
    LeftCard->SetStretch(true);
    LeftCard->SetHint("Show Previous Card");
    LeftCard->OnClick = [this](TObject* s) { LeftCardClick(s); };
    LeftCard->Hide();
    CardLabel = MakeLabel(Panel18, "CardLabel", 44, 18, "1");
    CardLabel->SetFont(TFont{"Arial", 12, clWhite, fsBold});
    RightCard = Make<TImage>(Panel18, "RightCard", 72, 16, 22, 22);
    RightCard->SetStretch(true);
    RightCard->SetHint("Show Next Card");
    RightCard->OnClick = [this](TObject* s) { RightCardClick(s); };
    RightCard->Hide();
    cardid1 = MakeLabel(Panel18, "cardid1", 6, 42, "......-.....");
    cardid1->SetHint("Top Card Identifier");

    s1text = MakeLabel(Panel18, "s1text", 4, 58, "Select Number of Cards");
    s1text->SetAutoSize(false);
    s1text->SetWordWrap(true);
    s1text->SetBounds(4, 58, 92, 28);
    // Four round buttons choose 1 to 4 cards. They are 21 wide at a 23-pixel step (x = 4, 27, 50,
    // 73), so the last one ends at 94 inside the 100-wide column. CloseCardCounts hides them.
    const char* btnNames[] = {"s1image", "s2image", "s3image", "s4image"};
    TepEfRndBtn** btns[] = {&s1image, &s2image, &s3image, &s4image};
    for (int i = 0; i < 4; ++i) {
        *btns[i] = Make<TepEfRndBtn>(Panel18, btnNames[i], 4 + i * 23, 88, 21, 21);
        (*btns[i])->SetCaption(IntToStr(i + 1));
        (*btns[i])->ClickSound = "sounds\\click.wav";
        (*btns[i])->OnClickSound = [this](TObject* s, const String& f) { PlayClickSound(s, f); };
    }
    tbtext = MakeLabel(Panel18, "tbtext", 4, 112, "Enter Card Into the Game");
    tbtext->SetAutoSize(false);
    tbtext->SetWordWrap(true);
    tbtext->SetBounds(4, 112, 92, 28);
    // Buy and Bingo! are made here; their clicks are not bound in this method.
    tbimage = Make<TepEfRndBtn>(Panel18, "tbimage", 14, 140, 72, 22);
    tbimage->SetCaption("Buy");
    button4 = Make<TepEfRndBtn>(Panel18, "button4", 14, 165, 72, 22);
    button4->SetCaption("Bingo!");
    anigrid1 = Make<TImage>(Panel18, "anigrid1", 13, 189, 60, 60);
    anigrid1->SetStretch(true);
    anigrid1->SetHint("Match this Game Patter to Win");

    Label1 = MakeLabel(Panel18, "Label1", 6, 256, "Dauber");
    // The two circles show the dauber and auto-dauber colours.
    dpresent = Make<TShape>(Panel18, "dpresent", 60, 254, 16, 16);
    dpresent->SetShape(stCircle);
    dpresent->SetBrushColor(clBlue);
    dpresent->SetHint("The Dauber Color - Click to change");
    Label6 = MakeLabel(Panel18, "Label6", 6, 276, "Auto");
    adpresent = Make<TShape>(Panel18, "adpresent", 60, 274, 16, 16);
    adpresent->SetShape(stCircle);
    adpresent->SetBrushColor(clAqua);
    adpresent->SetHint("The Auto-Dauber Color - Click to Change");
}

void TForm1::CreatePlayArea()
{
    // The play area takes whatever the other areas leave.
    PlayPanel = Make<TPanel>(this, "PlayPanel", 100, 100, 540, 300);
    PlayPanel->SetBevels(bvNone, bvNone);
    PlayPanel->SetAlign(alClient);

    // MultiPanel gets no alignment here: ShowChatPanel makes it left-aligned at the card column's
    // width, and HideChatPanel makes it client-aligned. It must be made before Splitter2 and
    // cpanel, because the left-aligned controls keep the order they were made in.
    MultiPanel = Make<TPanel>(PlayPanel, "MultiPanel", 0, 0, 540, 300);
    MultiPanel->SetBevels(bvNone, bvNone);
    GameBackground = Make<TepImage>(MultiPanel, "GameBackground", 0, 0, 540, 300);
    GameBackground->SetAlign(alClient);
    GameBackground->SetWall(true);
    BingoBackground = Make<TepImage>(MultiPanel, "BingoBackground", 0, 0, 540, 22);
    BingoBackground->SetAlign(alTop);
    BingoBackground->SetWall(true);
    // The card grid area stays hidden until OpenSales shows it.
    GridPanel1 = Make<TPanel>(MultiPanel, "GridPanel1", 0, 22, 540, 278);
    GridPanel1->SetBevels(bvNone, bvNone);
    GridPanel1->SetAlign(alClient);
    GridPanel1->Hide();
    GridBackground = Make<TepImage>(GridPanel1, "GridBackground", 0, 0, 540, 278);
    GridBackground->SetAlign(alClient);
    GridBackground->SetWall(true);

    // The splitter sits at x = 258, the card column's width, and the chat panel starts at 261 =
    // 258 + 3. Together 258 + 3 + 279 make the play area's 540.
    Splitter2 = Make<TSplitter>(PlayPanel, "Splitter2", 258, 0, 3, 300);
    Splitter2->Hide();
    cpanel = Make<TPanel>(PlayPanel, "cpanel", 261, 0, 279, 300);
    cpanel->SetCaption("Chat Panel");
    cpanel->Hide();
    // Inside the chat panel, the room label (16 high) and the member list (60 high) are
    // top-aligned and take rows 0 to 76. The input area (80 high) is bottom-aligned from 220. The
    // log takes the rest, 76 to 220, which is its 144.
    ChatLabel = MakeLabel(cpanel, "ChatLabel", 4, 2, "");
    ChatLabel->SetAutoSize(false);
    ChatLabel->SetBounds(0, 0, 279, 16);
    ChatLabel->SetAlign(alTop);
    ListBox1 = Make<TListBox>(cpanel, "ListBox1", 0, 16, 279, 60);
    ListBox1->SetAlign(alTop);
    ListBox1->SetHint("Players Currently Chatting");
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    Panel10 = Make<TPanel>(cpanel, "Panel10", 0, 220, 279, 80);
    Panel10->SetBevels(bvNone, bvNone);
    Panel10->SetAlign(alBottom);
    mChat = Make<TMemo>(cpanel, "mChat", 0, 76, 279, 144);
    mChat->SetAlign(alClient);
    // The log is read-only; lines reach it only through AddChatLog and the connection messages.
    mChat->SetReadOnly(true);
    mChat->SetWordWrap(true);
    // Releasing Return in this box sends each of its lines through mTextKeyUp.
    mtext = Make<TMemo>(Panel10, "mtext", 2, 2, 188, 34);
    mtext->SetHint("Type Text here.  Press return to send your message.");
    mtext->OnKeyUp = [this](TObject* s, int& key) { mTextKeyUp(s, key); };
    Panel4 = MakeButtonPanel(Panel10, "Panel4", 194, 2, 34, "Clear", "Clear The Chat Window");
    Panel4->OnClick = [this](TObject* s) { clearLog(s); };
    Panel9 = MakeButtonPanel(Panel10, "Panel9", 230, 2, 46, " Refresh", "Update the Chat Members List");
    // "Refresh" is bound to Panel4Click (the member list asked for again); Panel4 above clears.
    Panel9->OnClick = [this](TObject* s) { Panel4Click(s); };
    // Quit leaves the room the same way the menu's Leave item does.
    ChatQuit = MakeButtonPanel(Panel10, "ChatQuit", 194, 20, 82, " Quit", "Leave The Chat Room (Name Removed)");
    ChatQuit->OnClick = [this](TObject* s) { LeaveChatRoom1Click(s); };
    // Each quick phrase is listed once with its field, name, caption, hint and handler. The loop
    // below builds the panels from this list, so a new phrase needs a row here and a handler.
    struct Phrase {
        TPanel** panel;
        const char* name;
        const char* caption;
        const char* hint;
        void (TForm1::*click)(TObject*);
    } phrases[] = {
        {&Panel17, "Panel17", "lol", "laugh out loud", &TForm1::Panel17Click},
        {&Panel19, "Panel19", "wtg", "way to go", &TForm1::Panel19Click},
        {&Panel20, "Panel20", "gl", "good luck", &TForm1::Panel20Click},
        {&Panel21, "Panel21", "Bingo", "Tell Chat members you have a bingo!", &TForm1::Panel21Click},
        {&Panel22, "Panel22", "I won", "i won", &TForm1::Panel22Click},
        {&Panel23, "Panel23", "Hello", "Hello everyone", &TForm1::Panel23Click},
        {&Panel24, "Panel24", "ty", "thank you", &TForm1::Panel24Click},
        {&Panel25, "Panel25", "bye", "good bye", &TForm1::Panel25Click},
    };
    // The phrase panels are 33 wide at a 34-pixel step from x = 2. The eighth starts at 240 and
    // ends at 273, inside the 279-wide chat panel.
    int x = 2;
    for (auto& p : phrases) {
        *p.panel = MakeButtonPanel(Panel10, p.name, x, 40, 33, p.caption, p.hint);
        (*p.panel)->OnClick = [this, click = p.click](TObject* s) { (this->*click)(s); };
        x += 34;
    }
}
