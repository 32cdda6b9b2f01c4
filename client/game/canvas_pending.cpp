// Operations of the main window whose full behaviour lands with their own modules; each keeps
// the start-up order right until then.
#include "canvas.h"

#include "hostprotocol.h"

#include "ui/eproundbtn.h"
#include "ui/grids.h"

void TForm1::CLEARALL()
{
    Panel11->Hide();
    board->Hide();
    recent->Hide();
    adspace1->Show();
    anigrid1->Hide();
}

void TForm1::FormResize(TObject*)
{
    if (CardsReady)
        FitCardColumnToChat();
}
void TForm1::LayoutCards() { SetChatMemberColumns(); }
void TForm1::LeftCardClick(TObject*) {}
void TForm1::RightCardClick(TObject*) {}
void TForm1::Timer1Timer(TObject*) {}
void TForm1::balltimerTimer(TObject*) {}

// The replies and lines of the game: for now the login success opens the waiting channel and
// starts the one-second timer; the other kinds are handled with the game cycle.
void TForm1::HandleHostMessage(int kind, const String& line)
{
    if (kind != hmLogin || Copy(line, 1, 11) != "PPL!LOGINOK")
        return;
    SaveDefaults();
    Alias = HostField(line, 'B');
    Label9->SetCaption(Alias);
    Balance = HostField(line, '0');
    f_credits->SetCaption(Balance);
    Jackpot->SetCaption("$-.--");
    SecondsToStart = StrToInt(HostField(line, '5'));
    LoggedIn = true;
    CountdownOn = true;
    OnWaitingChannel = true;
    SilenceSeconds = 0;
    Timer1->SetEnabled(true);
    ConnectRetries = 0;
    OpenSocket(4, "9990");
    WaitChannelArm = SecondsToStart;
    SilenceSeconds = 0;
    RequestBusy = false;
}

void TForm1::LaunchUpdate() {}
void TForm1::RevealNextCall() {}
