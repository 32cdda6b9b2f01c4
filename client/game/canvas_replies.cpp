// What the client does with each reply of the request channel: the login, one card slot, the ten
// card slots, the buy and the winners. Each reply is handled for the request that was sent and
// the slot that was current when it was sent.
#include "canvas.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "cards/cardstate.h"
#include "core/application.h"
#include "dialogs/aliaschg.h"
#include "dialogs/welcome.h"
#include "dialogs/winnersbox.h"
#include "hostprotocol.h"
#include "langutils.h"
#include "loginform.h"
#include "slotrules.h"
#include "ui/eplabel.h"
#include "ui/eproundbtn.h"

namespace {
// The slots of a ten-slot reply, each with this many faces.
constexpr int kAllSlotsCount = 10;
constexpr int kAllSlotsFaces = 4;
// The winners window names the first winners on its labels, and lists them all past that.
constexpr size_t kWinnerLabels = 4;
}

void TForm1::HandleHostMessage(int kind, const String& line)
{
    switch (kind) {
    case hmLogin:
        LoginReadToCountdown = false;
        try {
            HandleLoginReply(line);
        } catch (...) {
            // A login success that stops before its countdown (a pattern code or a seconds field
            // that cannot be read) logs nobody in: the player gets the login dialog back.
            if (LoginReplyForm(line) == lfOK && !LoginReadToCountdown) {
                status->SetCaption("Login failed: the Bingo Host's answer could not be read. Please log in again.");
                if (logindialog)
                    logindialog->Show();
            }
            throw;
        }
        break;
    case hmOneSlot:
        HandleOneSlotReply(line, Requests.ReplyKind(), Requests.ReplySlot());
        break;
    case hmAllSlots:
        HandleAllSlotsReply(line);
        break;
    case hmBuy:
        HandleBuyReply(line, Requests.ReplySlot());
        break;
    case hmWinners:
        HandleWinnersReply(line);
        break;
    case hmWaitOrStatus:
    case hmGameStart:
    case hmGameStartBeep:
    case hmGameOver:
    case hmBingo:
        HandleGameLine(kind, line);
        break;
    default:
        break;
    }
}

void TForm1::HandleLoginReply(const String& line)
{
    switch (LoginReplyForm(line)) {
    case lfOK: {
        SaveDefaults();
        Alias = HostField(line, 'B');
        CheckSound("null.wav");
        if (FirstLogin) {
            // The news comes from the event loop once this reply is handled: its fetch, however
            // long a slow news server makes it, never holds up the rest of the login.
            if (NewsUrl != LastNewsUrl && Form2)
                PostToLoop([] { Dispatch(Form2, [] { if (Form2) Form2->Show(); }); });
            if (AliasMatchesPlayer(Alias, UserName)) {
                if (AliasConfirm)
                    AliasConfirm->Show();
            } else {
                // "Welcome back! You are playing under the alias" ... "- good luck!"
                ShowMessage(GetText(1402) + " " + Alias + " " + GetText(1403));
            }
            if (SoundOn == "TRUE")
                PlayOrBeep("loginok.wav");
            FirstLogin = false;
        }
        Label9->SetCaption(Alias);
        Balance = HostField(line, '0');
        f_credits->SetCaption(Balance);
        status->SetCaption(GetText(1310));   // "Accepted - your balance has been updated."
        Jackpot->SetCaption("$-.--");
        SetPattern(HostField(line, '1'));
        if (UseJackpotTable)
            ParseJackpotTable(HostField(line, 'C'));
        // A seconds field that is no number ends the handling here, before the countdown.
        SecondsToStart = CountdownField(line, '5');
        LoginReadToCountdown = true;
        LoggedIn = true;
        RequestCardSlots();
        CountdownOn = true;
        OnWaitingChannel = true;
        SilenceSeconds = 0;
        Timer1->SetEnabled(true);
        ConnectRetries = 0;
        OpenSocket(4);
        WaitChannelArm = SecondsToStart;
        SilenceSeconds = 0;
        CardLabel->SetCaption(IntToStr(CurrentCard));
        status->SetCaption(GetText(1311));   // "Loading game pictures..."
        LoadAdPicture(LogoPicture());
        LoadAdSpace2(AdSpace2Picture());
        LoadWinnersPicture(WinnersPicture());
        CurrentCard = 1;
        EnableCardButtons();
        RequestBusy = false;
        status->SetCaption(GetText(1312));   // "Logged in. Choose your cards for the next game."
        break;
    }
    case lfWrongPassword:
        Beep();
        status->SetCaption(GetText(1313));   // "Wrong Player ID or password. Please try again."
        if (logindialog)
            logindialog->Show();
        ShowMessage(GetText(1313));   // the same
        break;
    case lfRefused: {
        Beep();
        status->SetCaption(RefusalText(line));
        if (logindialog)
            logindialog->Show();
        if (const int text = LoginRefusalTextNumber(line))
            ShowMessage(GetText(text));
        break;
    }
    case lfOther:
        break;
    }
    iset1Click(this);
    // The sales of the game may have opened while a box of this reply waited for its answer;
    // the slot they put on the card area comes back, with the Buy button that buys it.
    if (!GameRunning && GridPanel1->Visible()) {
        LayoutCards();
        UpdateBuyControls();
    }
    EnableCardButtons();
    Refresh1Click(this);
}

void TForm1::HandleOneSlotReply(const String& line, int kind, int slot)
{
    // Faces holding a number that is no ball are a damaged reply: the slot keeps what it had.
    if (CardReplyOk(line) && FaceTextInRange(HostField(line, 'B'), FacesOfRequest(kind))) {
        // The faces of a bought slot stay those that were paid for.
        BingoCard* card = SlotCard(slot);
        if (!card->bought)
            SetCardFace(HostField(line, 'B'), 1, HostField(line, 'A'), FacesOfRequest(kind), slot);
        if (LoggedIn)
            UpdateBuyControls();
    } else {
        Beep();
        status->SetCaption(GetText(1309));   // "Unable to get a card from the game server. ..."
        ShowMessage(GetText(1309));   // the same
        RequestBusy = false;
    }
    EnableCardButtons();
    RequestBusy = false;
    Refresh1Click(this);
}

void TForm1::HandleAllSlotsReply(const String& line)
{
    bool damaged = !CardReplyOk(line);
    if (!damaged) {
        const int first = HostIntField(line, 'A');
        for (int k = 1; k <= kAllSlotsCount; ++k) {
            BingoCard* card = SlotCard(k);
            // A slot bought meanwhile keeps its faces.
            if (card->bought)
                continue;
            const String faces = HostField(line, static_cast<char>('B' + k - 1));
            if (!FaceTextInRange(faces, kAllSlotsFaces)) {
                // Faces holding a number that is no ball: the slot is left empty, so it is
                // neither shown nor sold; the others are loaded.
                card->ClearCards();
                damaged = true;
                continue;
            }
            card->cardCount = kAllSlotsFaces;
            card->LoadCards(faces, SlotSerial(first, k));
        }
    }
    if (damaged) {
        Beep();
        status->SetCaption(GetText(1315));   // "Unable to get your cards from the game server. ..."
        ShowMessage(GetText(1315));   // the same
    }
    RequestBusy = false;
}

void TForm1::HandleBuyReply(const String& line, int slot)
{
    switch (BuyReplyForm(line)) {
    case lfOK: {
        const String ticket = TicketCode(line);
        Balance = HostField(line, '0');
        f_credits->SetCaption(Balance);
        if (!LoggedIn) {
            // The player was logged off before the host's yes came: there is no game to play the
            // card in here, and a purchase flag would refuse every later login.
            Beep();
            status->SetCaption("Your card was bought after you were logged off; reconnect for the next game.");
            ShowMessage("The Bingo Host confirmed your card purchase (ticket " + ticket + ") after you were "
                        "logged off, so the card is not in a game on your screen. Your balance is now " +
                        Balance + "; your account on the game site shows what became of the ticket.");
            break;
        }
        if (GameRunning && Copy(ticket, 1, kGameNumberLength) != GameNumber) {
            // The game being played is another one than the ticket's.
            Beep();
            status->SetCaption("ERROR: the Bingo Host entered your card into another game.");
            ShowMessage("The Bingo Host confirmed your card purchase (ticket " + ticket + ") for another game "
                        "than the one being played, so it is not in this game. Your balance is now " +
                        Balance + "; your account on the game site shows what became of the ticket.");
            break;
        }
        const String serial = HostField(line, 'C');
        if (!FaceTextInRange(HostField(line, 'B'), SlotCard(slot)->cardCount)) {
            // The confirmed faces hold a number that is no ball: the card cannot be played.
            Beep();
            status->SetCaption("ERROR: the Bingo Host confirmed a card whose numbers cannot be read.");
            ShowMessage("The Bingo Host confirmed your card purchase (ticket " + ticket + ") with card numbers "
                        "that cannot be read, so it is not entered on your screen. Your balance is now " +
                        Balance + "; your account on the game site shows what became of the ticket.");
            break;
        }
        if (SlotCard(slot)->bought || (!serial.empty() && serial != Requests.SentSerial())) {
            // The host names another card than the one asked for, or a slot that is bought
            // already: the slot keeps the ticket and faces it has.
            Beep();
            status->SetCaption("ERROR: the Bingo Host confirmed another card than the one asked for.");
            ShowMessage("The Bingo Host confirmed another card than the one you asked for; it is not "
                        "entered on your screen. Your balance shows what was charged, and your "
                        "account on the game site what was bought.");
            break;
        }
        CardsPurchased = true;
        ConnecttoGame1->SetEnabled(false);
        status->SetCaption(GetText(1310));   // "Accepted - your balance has been updated."
        MarkCardBought(ticket, slot);
        SetBoughtCardFace(HostField(line, 'B'), 1, HostField(line, 'C'), slot);
        // A card confirmed after the game has started gets the calls revealed before it.
        SlotCard(slot)->RefreshMarks();
        LayoutCards();
        UpdateBuyControls();
        break;
    }
    case lfWrongPassword:
        Beep();
        status->SetCaption(GetText(1313));   // "Wrong Player ID or password. Please try again."
        ShowMessage(GetText(1313));   // the same
        break;
    case lfRefused:
        Beep();
        status->SetCaption("ERROR: " + RefusalText(line));
        if (const int text = BuyRefusalTextNumber(line))
            ShowMessage(GetText(text));
        break;
    case lfOther:
        break;
    }
    UpdateBuyControls();
    RequestBusy = false;
    EnableCardButtons();
    // Without the card the player has no part in the coming or running game.
    LogOffWithoutCardIfDue();
    Refresh1Click(this);
}

void TForm1::HandleWinnersReply(const String& line)
{
    if (!winners)
        return;
    winners->ListBox1->Hide();
    winners->ListBox1->Items.Clear();
    for (TepLabel* l : {winners->wc1, winners->WC2, winners->WC3, winners->WC4})
        l->SetCaption("");
    if (!LinePrefix(line, "PPL!LOGINOK")) {
        Refresh1Click(this);
        return;
    }
    winners->payout->SetCaption("$" + HostField(line, '1'));
    const std::vector<String> names = SplitWinnerNames(HostField(line, '2'));
    TepLabel* labels[] = {winners->wc1, winners->WC2, winners->WC3, winners->WC4};
    for (size_t i = 0; i < names.size(); ++i) {
        winners->ListBox1->Items.Add(names[i]);
        if (i < kWinnerLabels)
            labels[i]->SetCaption(names[i]);
    }
    winners->memo2->SetCaption(HostField(line, '3'));
    if (names.size() > kWinnerLabels)
        winners->ListBox1->Show();
    winners->Show();
    Refresh1Click(this);
}
