// Operations of the main window whose full behaviour lands with their own modules; each keeps
// the start-up order right until then.
#include "canvas.h"

#include "hostprotocol.h"

#include "ui/eproundbtn.h"
#include "ui/grids.h"
#include "cards/cardpanel.h"

void TForm1::CLEARALL()
{
    Panel11->Hide();
    board->Hide();
    recent->Hide();
    adspace1->Show();
    anigrid1->Hide();
    CardsPurchased = false;
    // A reset leaves no purchase behind, so nothing keeps the player from connecting again.
    ConnecttoGame1->SetEnabled(true);
}

void TForm1::Timer1Timer(TObject*) {}
void TForm1::balltimerTimer(TObject*) {}

// Until the game cycle handles the lines of the waiting and game channels: the move to the game
// channel and the opening of card sales at the first status line, so that slots can be bought.
void TForm1::HandleGameLine(int kind, const String& line)
{
    if (kind != hmWaitOrStatus)
        return;
    if (OnWaitingChannel) {
        if (!LinePrefix(line, "PPLACKBUY"))
            return;
        OnWaitingChannel = false;
        SilenceSeconds = 0;
        WaitChannelArm = 0;
        RestartSocket(4);
        GameChannelArm = SecondsToStart;
        ConnectRetries = 0;
        OpenSocket(3, "6000");
        return;
    }
    if (SalesStatusSeen)
        return;
    SalesStatusSeen = true;
    BuyAllowed = true;
    CardCountAllowed = true;
    Panel18->Show();
    iset1Click(this);
    GridPanel1->Show();
    CardPanels[1]->Show();
    LayoutCards();
}
void TForm1::ParseJackpotTable(const String&) {}

void TForm1::RevealNextCall() {}
