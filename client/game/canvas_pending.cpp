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
    CardsPurchased = false;
    // A reset leaves no purchase behind, so nothing keeps the player from connecting again.
    ConnecttoGame1->SetEnabled(true);
}

void TForm1::ApplySkin(const String&, const String&, const String&, TColor color)
{
    for (TepEfRndBtn* b : {button4, tbimage, s1image, s2image, s3image, s4image})
        b->SetColor(color);
}

void TForm1::Timer1Timer(TObject*) {}
void TForm1::balltimerTimer(TObject*) {}
void TForm1::Quit1Click(TObject*) { Close(); }

// The lines of the waiting and game channels are handled with the game cycle.
void TForm1::HandleGameLine(int, const String&) {}
void TForm1::ParseJackpotTable(const String&) {}

void TForm1::LaunchUpdate() {}
void TForm1::RevealNextCall() {}
