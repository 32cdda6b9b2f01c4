#include "loginform.h"

#include "canvas.h"
#include "core/application.h"
#include "core/exceptions.h"
#include "dialogs/gifdown.h"
#include "hostcheck.h"
#include "langutils.h"
#include "loginreply.h"
#include "net/formencode.h"
#include "net/nmhttp.h"

Tlogindialog* logindialog = nullptr;

Tlogindialog::Tlogindialog()
{
    Name = "logindialog";
    CreateComponents();
}

Tlogindialog::~Tlogindialog() = default;

void Tlogindialog::CreateComponents()
{
    SetCaption("Bingo Login");
    SetBounds(63, 137, 412, 125);
    SetClientSize(412, 125);
    SetBorderStyle(bsDialog);
    SetBorderIcons(false);
    SetFormStyle(fsStayOnTop);

    Label3 = new TLabel(this);
    Label3->Name = "Label3";
    Label3->SetBounds(12, 8, 300, 16);
    Label3->SetFontStyle(fsBold);
    Label3->SetCaption("Enter Your Player ID and Password:");
    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetBounds(12, 36, 80, 16);
    Label1->SetCaption("Player ID:");
    Edit1 = new TEdit(this);
    Edit1->Name = "Edit1";
    Edit1->SetBounds(96, 32, 160, 21);
    Label2 = new TLabel(this);
    Label2->Name = "Label2";
    Label2->SetBounds(12, 64, 80, 16);
    Label2->SetCaption("Password:");
    Edit2 = new TEdit(this);
    Edit2->Name = "Edit2";
    Edit2->SetBounds(96, 60, 160, 21);
    Edit2->SetPasswordChar('*');
    CheckBox1 = new TCheckBox(this);
    CheckBox1->Name = "CheckBox1";
    CheckBox1->SetBounds(96, 92, 16, 16);
    Label4 = new TLabel(this);
    Label4->Name = "Label4";
    Label4->SetBounds(116, 92, 160, 16);
    Label4->SetCaption("Remember my Password.");
    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetBounds(300, 30, 96, 25);
    Button1->SetCaption("Connect");
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = new TButton(this);
    Button2->Name = "Button2";
    Button2->SetBounds(300, 62, 96, 25);
    Button2->SetCaption("Cancel");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Edit3 = new TEdit(this);
    Edit3->Name = "Edit3";
    Edit3->SetBounds(12, 100, 60, 21);
    Edit3->SetTabStop(false);
    Edit3->Hide();
    // Connect comes first when the dialog opens.
    Button1->Widget()->setFocus();
    QWidget::setTabOrder(Button1->Widget(), Edit1->Widget());
    QWidget::setTabOrder(Edit1->Widget(), Edit2->Widget());
    QWidget::setTabOrder(Edit2->Widget(), CheckBox1->Widget());
    QWidget::setTabOrder(CheckBox1->Widget(), Button2->Widget());

    NMHTTP1 = std::make_unique<TNMHTTP>();
    NMHTTP1->Port = 80;
    NMHTTP1->InputFileMode = false;
    // The reply is a line of items, a few hundred bytes; one past this is refused, not kept.
    NMHTTP1->MaxBodyBytes = 1024 * 1024;
    NMHTTP1->TotalTimeoutMs = kHttpShortRequestMs;
    // The player ID goes to the login server alone, and only its own reply is the login's: a
    // redirect to another host or port fails the login instead of being followed.
    NMHTTP1->RedirectsElsewhere = false;
    NMHTTP1->OnFailure = [this] { NMHTTP1Failure(this); };
    NMHTTP1->OnConnectionFailed = [this] { NMHTTP1ConnectionFailed(this); };
    NMHTTP1->OnInvalidHost = [this] { NMHTTP1InvalidHost(this); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Tlogindialog::FormCreate(TObject*)
{
    SetCaption(GetText(200));   // "Bingo Login"
    Label4->SetCaption(GetText(201));   // "Remember my Password."
    Label3->SetCaption(GetText(202));   // "Enter Your Player ID and Password:"
    Label1->SetCaption(GetText(203));   // "Player ID:"
    Label2->SetCaption(GetText(204));   // "Password:"
    Button1->SetCaption(GetText(205));   // "Connect"
    Button2->SetCaption(GetText(206));   // "Cancel"
}

void Tlogindialog::FormShow(TObject*)
{
    Edit1->SetText(Form1->UserName);
    Edit2->SetText(Form1->Password);
    Edit3->SetText(Form1->WebServer);
    if (Form1->AskPassword == "FALSE")
        CheckBox1->SetChecked(true);
}

void Tlogindialog::Button1Click(TObject*)
{
    if (RefuseWhileInProgress())
        return;
    Form1->AskPassword = CheckBox1->Checked() ? "FALSE" : "TRUE";
    Form1->SaveDefaults();
    DoLogin();
}

void Tlogindialog::Button2Click(TObject*)
{
    Hide();
    Form1->Repaint();
}

void Tlogindialog::AutoLogin()
{
    if (RefuseWhileInProgress())
        return;
    Edit1->SetText(Form1->UserName);
    Edit2->SetText(Form1->Password);
    Edit3->SetText(Form1->WebServer);
    DoLogin();
}

bool Tlogindialog::RefuseWhileInProgress()
{
    // A second login while the first one's request is still out would race it for every field
    // of the reply; it is refused before it touches the edits, the settings or the file.
    if (!loginInProgress_)
        return false;
    Beep();
    return true;
}

void Tlogindialog::DoLogin()
{
    if (RefuseWhileInProgress())
        return;
    Hide();
    NMHTTP1->Host = Edit3->Text();
    // Only a login server of the player's settings is asked: no name, a blank or anything else
    // that would make the address point elsewhere is an invalid host, before any request.
    if (!IsSafeUrlHost(NMHTTP1->Host)) {
        NMHTTP1InvalidHost(this);
        throw EHTTPError("HTTP error: invalid host '" + NMHTTP1->Host + "'");
    }
    // The login is the one that was asked for: what the edits show meanwhile (the dialog may be
    // shown again during the wait) does not change it.
    const String userName = Edit1->Text();
    const String password = Edit2->Text();
    // Each login tries every picture and sound it needs once, also those that failed before.
    if (gifdownload)
        gifdownload->ForgetFailedFetches();
    String reply;
    {
        loginInProgress_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{loginInProgress_};
        NMHTTP1->Post("http://" + NMHTTP1->Host + WebLoginPath(),
            "username=" + FormEncode(userName) + "&version=" + Form1->ClientVersion);
        reply = NMHTTP1->Body;
    }
    Form1->UserName = userName;
    Form1->Password = password;

    Form1->Instruction = InstructionValue(reply);
    Form1->InstructionMessage = ReplyValue("instmsg:", reply);
    Form1->GameHost = GameHostValue(reply);
    TMenuItem* roomItems[] = {Form1->JoinChatRoom1, Form1->ChatRoom2, Form1->ChatRoom3,
        Form1->ChatRoom4, Form1->ChatRoom5, Form1->ChatRoom6};
    for (int k = 1; k <= 6; ++k) {
        Form1->ChatRooms[k].Address = ReplyValue("chatip" + IntToStr(k) + ":", reply);
        Form1->ChatRooms[k].Port = Copy(ReplyValue("chatport" + IntToStr(k) + ":", reply), 1, 255);
        roomItems[k - 1]->SetCaption(ReplyValue("chatname" + IntToStr(k) + ":", reply));
    }
    Form1->NewsUrl = ReplyValue("newsurl:", reply);
    Form1->DownloadUrl = ReplyValue("download:", reply);
    Form1->DownloadFile = ReplyValue("downfile:", reply);
    (void)ReplyValue("dsaveas:", reply);
    (void)ReplyValue("drunfile:", reply);
    Form1->ChatAllowed = ChatOkValue(reply);
    ReadContentKeys(reply);

    Form1->WebLoginDone = true;
    Form1->Connect();
    Hide();
}

void Tlogindialog::ReadContentKeys(const String& reply)
{
    Form1->ImageHost = ReplyValue("imageurl:", reply);
    Form1->AdminUrl = ReplyValue("adminurl:", reply);
    Form1->OnlineHelp1->SetCaption(Form1->AdminUrl);
    Form1->FilesHost = ReplyValue("files:", reply);
    Form1->LogoPicture() = ReplyValue("logo:", reply);
    Form1->AdSpace2Picture() = ReplyValue("adspace2:", reply);
    Form1->WinnersPicture() = ReplyValue("winnergif:", reply);
}

void Tlogindialog::NMHTTP1Failure(TObject*)
{
    Application->MessageBox("HTTP Communications Failure: Please try Again", Application->Title, mbOK);
}

void Tlogindialog::NMHTTP1ConnectionFailed(TObject*)
{
    Application->MessageBox("HTTP Connection Failed: Please try Again", Application->Title, mbOK);
}

void Tlogindialog::NMHTTP1InvalidHost(TObject*)
{
    Application->MessageBox("HTTP Invalid Host Error: Please try Again", Application->Title, mbOK);
}
