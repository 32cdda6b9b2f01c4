// Asking the game host for card slots and buying them, the buttons that stand still while a
// request is out, the test that the bought slots belong to the announced game, the local
// "Bingo!" claim, the winners request and "Connect to Game".
#include "canvas.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/exceptions.h"
#include "dialogs/winnersbox.h"
#include "gametimings.h"
#include "hostcheck.h"
#include "hostprotocol.h"
#include "langutils.h"
#include "loginform.h"
#include "net/basicclientsocket.h"
#include "slotrules.h"
#include "ui/eproundbtn.h"

namespace {
// The card-count buttons all send the same request; the kind says how many faces to show.
void AskForSlot(TForm1& f, int kind)
{
    if (f.GameRunning)
        return;
    f.PendingRequest = kind;
    if (f.RequestBusy)
        return;
    f.DisableCardButtons();
    f.RequestBusy = true;
    f.tbimage->Hide();
    f.tbtext->Hide();
    f.OpenRequestChannel();
}
}

void TForm1::S1ImageClick(TObject*) { AskForSlot(*this, rqOneFace); }
void TForm1::Button6Click(TObject*) { AskForSlot(*this, rqTwoFaces); }
void TForm1::Button8Click(TObject*) { AskForSlot(*this, rqThreeFaces); }
void TForm1::Button9Click(TObject*) { AskForSlot(*this, rqFourFaces); }

void TForm1::RequestCardSlots()
{
    if (GameRunning)
        return;
    PendingRequest = rqAllSlots;
    // Issued from inside the login reply, while the login still counts as in flight.
    RequestBusy = true;
    DisableCardButtons();
    OpenRequestChannel();
}

void TForm1::SetCardFace(const String& faceText, int card, const String& serial, int count, int slot)
{
    CardPanel1* panel = CardPanels[slot > 0 ? slot : CurrentCard];
    BingoCard* c = panel->bingoCards[card];
    if (!c)
        throw ERangeError();
    c->cardCount = count;
    c->LoadCards(faceText, serial);
}

void TForm1::SetBoughtCardFace(const String& faceText, int card, const String& serial, int slot)
{
    CardPanel1* panel = CardPanels[slot > 0 ? slot : CurrentCard];
    BingoCard* c = panel->bingoCards[card];
    if (!c)
        throw ERangeError();
    c->LoadCards(faceText, serial);
}

void TForm1::Button3Click(TObject*)
{
    if (GameRunning)
        return;
    // A press that reaches the button while its slot is off the card area buys nothing.
    if (!SlotOnScreen(CurrentCard)) {
        Beep();
        return;
    }
    PendingRequest = rqBuy;
    if (RequestBusy) {
        Beep();
        return;
    }
    DisableCardButtons();
    RequestBusy = true;
    for (TControl* c : std::initializer_list<TControl*>{tbimage, tbtext, s1image, s1text, s2image, s3image, s4image})
        c->Hide();
    OpenRequestChannel();
}

void TForm1::MarkCardBought(const String& ticketCode, int slot)
{
    BingoCard* card = SlotCard(slot > 0 ? slot : CurrentCard);
    card->ticketCode = ticketCode;
    card->bought = true;
    CardBought = true;
    cardid1->SetCaption(TicketLabel(ticketCode));
    UpdateBuyControls();
}

void TForm1::EnableCardButtons()
{
    for (TepEfRndBtn* b : {s1image, s2image, s3image, s4image, tbimage})
        b->SetEnabled(true);
}

void TForm1::DisableCardButtons()
{
    for (TepEfRndBtn* b : {s1image, s2image, s3image, s4image, tbimage})
        b->SetEnabled(false);
}

bool TForm1::CardsMatchGame(const String& gameNumber)
{
    for (int k = 1; k <= 6; ++k) {
        const BingoCard* card = SlotCard(k);
        if (card->bought && Copy(card->ticketCode, 1, kGameNumberLength) != gameNumber)
            return false;
    }
    return true;
}

int TForm1::CountWins()
{
    int n = 0;
    for (int k = 1; k <= CardsInPlay; ++k)
        n += SlotCard(k)->CheckWins(0, PatternClass);
    return n;
}

void TForm1::Button4Click(TObject*)
{
    button4->SetEnabled(false);
    const int n = CountWins();
    if (n < 1) {
        button4->SetEnabled(true);
        PlayFile("nobingo.wav");
        return;
    }
    status->SetCaption(GetText(1305));   // "BINGO! You have a winning card!"
    button4->SetCaption("Winner!");
    PlayFile("yesbingo.wav");
}

void TForm1::RequestWinners(const String& gameId)
{
    WinnersGameId = gameId;
    if (winners) {
        winners->GameId = gameId;
        // The winners are asked for and shown even when the backdrop is missing or unreadable:
        // the window then shows them on its plain colour.
        try {
            if (!IsSafeFileName(WinnersPicture()))
                throw EFOpenError("Cannot open file \"" + WinnersPicture() + "\"");
            winners->winbackdrop->LoadFromFile(WinnersPicture());
        } catch (const Exception&) {
            winners->winbackdrop->Picture.Clear();
            winners->winbackdrop->PictureChanged();
        }
    }
    PendingRequest = rqWinners;
    if (RequestBusy) {
        ShowMessage(GetText(1404));   // "The winners list cannot be fetched right now because another request is in progress. ..."
        return;
    }
    RequestBusy = true;
    OpenRequestChannel();
}

void TForm1::ShowLastGamesWinners1Click(TObject*) { RequestWinners("000000"); }

bool TForm1::BuyAwaitingReply() const { return Requests.BuyAwaitingReply(); }

void TForm1::ShowBuyBeingConfirmed() { status->SetCaption("Please wait: your card purchase is being confirmed."); }

void TForm1::ReleaseHeldRequest()
{
    const int kind = Requests.ReleaseHeld();
    // Each is asked for anew, so it tests what the buy has changed (a login after a purchase is
    // refused). A card request or a second buy is not repeated: the buttons come back for it.
    switch (kind) {
    case rqLogin:
        Connect();
        break;
    case rqWinners:
        RequestWinners(WinnersGameId);
        break;
    case rqAllSlots:
        RequestCardSlots();
        break;
    default:
        break;
    }
}

void TForm1::BuyNotConfirmed(const String& why)
{
    RequestBusy = false;
    Beep();
    LogOffWithoutCardIfDue();
    status->SetCaption("Your card purchase was not confirmed.");
    UpdateBuyControls();
    EnableCardButtons();
    Refresh1Click(this);
    Dispatch([this] { ReleaseHeldRequest(); });
    ShowMessage("The Bingo Host did not confirm your card purchase: " + why + ". Your balance at "
                "your next login, or your account on the game site, shows whether the card was bought.");
}

void TForm1::LogOffWithoutCardIfDue()
{
    if (CardBought)
        return;
    if (GameRunning || (CountdownOn && LoggedIn && SecondsToStart < kStartDecidedBelow))
        ResetWithoutCards();
}

void TForm1::GiveUpUnsentBuy()
{
    if (!Requests.GiveUpUnsentBuy())
        return;
    RequestBusy = false;
    EnableCardButtons();
    const String text = "Your card purchase could not reach the Bingo Host before card sales closed. "
                        "Nothing was bought.";
    Beep();
    status->SetCaption(text);
    // Told after the step that withdrew Buy has run whole (a game start, a log-off).
    TForm1* self = this;
    PostToLoop([self, text] {
        if (MainState == self)
            Dispatch(self, [text] { ShowMessage(text); });
    });
}

void TForm1::ConnecttoGame1Click(TObject*)
{
    if (GameRunning) {
        Beep();
        return;
    }
    // Closing the request channel now would lose the host's answer to a buy it may already
    // have taken the money for.
    if (BuyAwaitingReply()) {
        Beep();
        ShowBuyBeingConfirmed();
        return;
    }
    if (BasicClientSocket1->Socket()->Connected())
        Requests.Close();
    if (AskPassword == "TRUE") {
        if (logindialog)
            logindialog->Show();
    } else if (logindialog) {
        logindialog->AutoLogin();
    }
}

void TForm1::BindCardControls()
{
    s1image->OnClick = [this](TObject* s) { S1ImageClick(s); };
    s2image->OnClick = [this](TObject* s) { Button6Click(s); };
    s3image->OnClick = [this](TObject* s) { Button8Click(s); };
    s4image->OnClick = [this](TObject* s) { Button9Click(s); };
    tbimage->OnClick = [this](TObject* s) { Button3Click(s); };
    button4->OnClick = [this](TObject* s) { Button4Click(s); };
    ConnecttoGame1->OnClick = [this](TObject* s) { ConnecttoGame1Click(s); };
    ShowLastGamesWinners1->OnClick = [this](TObject* s) { ShowLastGamesWinners1Click(s); };
    BingoMarker1->OnClick = [this](TObject* s) { BingoMarker1Click(s); };
    Shape6->OnClick = [this](TObject* s) { Shape6Click(s); };
    dpresent->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) { dpresentMouseDown(s, b, x, y); };
    adpresent->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) { adpresentMouseDown(s, b, x, y); };
    Splitter2->OnMoved = [this](TObject* s) { Splitter2Moved(s); };
}
