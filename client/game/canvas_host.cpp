// The main window's three channels to the game host: opening and reopening them, the end of
// every connection attempt, the silence watchdog, and where each received line goes.
#include "canvas.h"

#include "dialogs/badcomms.h"

#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "core/application.h"
#include "core/exceptions.h"
#include "hostcheck.h"
#include "hostprotocol.h"
#include "loginform.h"
#include "net/basicclientsocket.h"

namespace {
// The failed attempts in a row after which the communication alert is shown.
constexpr int kRetryAlertLimit = 90;
// The seconds without a line after which the watchdog reopens the live channel.
constexpr int kSilenceLimit = 35;
// The arm of a live channel that the watchdog is reopening.
constexpr int kReopenMark = 999;
// The live channels' buffers: a host line's longest, and what the client sends on them.
constexpr int kLiveReadBufferBytes = 2048;
constexpr int kLiveWriteBufferBytes = 512;
// A host value's longest (characters); the rest is cut off.
constexpr int kHostValueMost = 255;
}

void TForm1::Connect()
{
    if (CardsPurchased) {
        Beep();
        ShowMessage("You cannot re-connect, you already have cards purchased for this game");
        return;
    }
    if (GameRunning)
        return;
    // A new login, or the end of the client for an update, would lose the host's answer to a buy
    // that it may already have charged: the login waits for that answer.
    if (BuyAwaitingReply()) {
        Requests.Hold(rqLogin);
        ShowBuyBeingConfirmed();
        return;
    }
    PendingRequest = rqLogin;
    if (WebLoginDone) {
        label4->Show();
        Label7->Show();
        Jackpot->Show();
        f_credits->Show();
    }
    if (Instruction == "UPGRADE") {
        LaunchUpdate();
        return;
    }
    OpenRequestChannel();
}

void TForm1::OpenRequestChannel()
{
    ConnectRetries = 0;
    OpenSocket(1);
}

void TForm1::OpenSocket(int k)
{
    // What goes out is the request asked for now, for the slot on screen now.
    if (k == 1 && !Requests.Issue(PendingRequest, CurrentCard)) {
        ShowBuyBeingConfirmed();   // held for the buy's reply
        return;
    }
    OpenChannel(k);
}

void TForm1::OpenChannel(int k)
{
    TBasicClientSocket* channel = nullptr;
    TRetryDelay* retry = nullptr;
    const char* failure = nullptr;
    switch (k) {
    case 1:
        channel = BasicClientSocket1;
        retry = &Requests.Retry();
        failure = "Unable to Communicate with the Bingo Host: Your computer must be connected to the Internet.";
        break;
    case 3:
        channel = BasicClientSocket3;
        retry = &RetryDelay3;
        failure = "Unable to Connext to 6000.";
        break;
    case 4:
        channel = BasicClientSocket4;
        retry = &RetryDelay4;
        failure = "Unable to Connext to 9990.";
        break;
    default:
        return;
    }
    // An opener takes over from a retry that is still waiting.
    retry->Cancel();
    // A new request abandons the one on the open connection: no reply of it can come now.
    if (k == 1)
        Requests.BeginAttempt();
    if (channel->Socket()->Connected())
        channel->Close();
    channel->Address = Copy(GameHost, 1, kHostValueMost);
    try {
        // A host value from the web login with control characters fails like any attempt that
        // cannot start, before it reaches the socket layer.
        CheckHostValue(channel->Address);
        channel->Open();   // abandons an attempt still in progress
    } catch (const ESockError&) {
        ShowMessage(failure);
    }
}

void TForm1::RestartSocket(int k)
{
    TBasicClientSocket* channel = k == 3 ? BasicClientSocket3 : k == 4 ? BasicClientSocket4 : nullptr;
    if (!channel)
        return;
    (k == 3 ? RetryDelay3 : RetryDelay4).Cancel();
    channel->Close();
    int& arm = k == 3 ? GameChannelArm : WaitChannelArm;
    if (arm != kReopenMark)
        return;
    SilenceSeconds = 0;
    channel->Address = Copy(GameHost, 1, kHostValueMost);
    try {
        CheckHostValue(channel->Address);
        channel->Open();
    } catch (const ESockError&) {
        ShowMessage(k == 3 ? "Unable to re-Connext to 6000." : "Unable to re-Connext to 9990.");
    }
    arm = 0;
}

void TForm1::TickWatchdog()
{
    RevealCountdown = RevealPeriod;
    if (RevealRunning) {
        SilenceSeconds = 0;
        RevealNextCall();
        return;
    }
    int& arm = OnWaitingChannel ? WaitChannelArm : GameChannelArm;
    if (arm == 0) {
        arm = SecondsToStart;
        SilenceSeconds = 0;
    } else if (SilenceSeconds > kSilenceLimit) {
        arm = kReopenMark;
        RestartSocket(OnWaitingChannel ? 4 : 3);
    }
}

void TForm1::ShowBadComms()
{
    ConnectRetries = 0;
    if (Form3)
        Form3->Show();
}

void TForm1::BasicClientSocket1Connect(TBasicClientSocket*, TLineSocket* Socket)
{
    if (Socket->LastError() == 0) {
        Requests.Connected(ConnectRetries);
        ConnectRetries = 0;
        ProgressBar1->SetPosition(0);
        Socket->OnLine = [this](const String& line) { RequestLineReceived(line); };
        // The line is built for the request that opened the channel, on the slot on which it was
        // pressed: a press refused meanwhile, or paging, changes neither.
        const int kind = Requests.IssuedKind();
        RequestContext context;
        if (kind == rqBuy) {
            CardPanel1* slot = CardPanels[Requests.IssuedSlot()];
            if (slot && slot->bingoCards[1]) {
                context.CardSerial = slot->bingoCards[1]->cardSerial;
                context.CardCount = slot->bingoCards[1]->cardCount;
            }
        }
        context.WinnersGameId = WinnersGameId;
        if (const auto line = RequestLine(*this, kind, context))
            if (!Requests.Send(*line, context.CardSerial))
                RequestNotSent(kind);
        return;
    }
    RequestAttemptFailed(Socket->LastError());
}

void TForm1::RequestAttemptFailed(int /*error*/)
{
    ConnectRetries += 1;
    ProgressBar1->SetPosition(ConnectRetries);
    if (ConnectRetries > kRetryAlertLimit)
        ShowBadComms();
    // The retry sends the request that was asked for, not a press refused since.
    Requests.RetryLater();
}

void TForm1::LiveChannelConnected(int k, TLineSocket* Socket, void (TForm1::*lineReceived)(const String&))
{
    if (Socket->LastError() == 0) {
        ConnectRetries = 0;
        ProgressBar1->SetPosition(0);
        Socket->SetReadBufferSize(kLiveReadBufferBytes);
        Socket->SetWriteBufferSize(kLiveWriteBufferBytes);
        Socket->OnLine = [this, lineReceived](const String& line) { (this->*lineReceived)(line); };
        return;
    }
    RetryLiveChannel(k, false);
}

void TForm1::BasicClientSocket3Connect(TBasicClientSocket*, TLineSocket* Socket)
{
    LiveChannelConnected(3, Socket, &TForm1::GameLineReceived);
}

void TForm1::BasicClientSocket4Connect(TBasicClientSocket*, TLineSocket* Socket)
{
    LiveChannelConnected(4, Socket, &TForm1::WaitLineReceived);
}

bool TForm1::LiveChannelNeeded(int k) const
{
    // From the login success to the game start the client hears the host on one of the two;
    // a game, the post-game wait and a log-off need neither.
    if (!LoggedIn || !Timer1->Enabled() || GameRunning || PostGameWait)
        return false;
    return k == 4 ? OnWaitingChannel : !OnWaitingChannel;
}

void TForm1::RetryLiveChannel(int k, bool onlyWhileNeeded)
{
    ConnectRetries += 1;
    // The waiting channel shows the count after the alert has reset it.
    if (k == 3)
        ProgressBar1->SetPosition(ConnectRetries);
    if (ConnectRetries > kRetryAlertLimit)
        ShowBadComms();
    if (k == 4)
        ProgressBar1->SetPosition(ConnectRetries);
    (k == 3 ? RetryDelay3 : RetryDelay4).Schedule([this, k, onlyWhileNeeded] {
        if (!onlyWhileNeeded || LiveChannelNeeded(k))
            OpenSocket(k);
    });
}

// The host ended the connection. Until the silence watch noticed (36 to 45 seconds later) a game
// start sent meanwhile would be lost, and with it the card bought for that game: a channel the
// client still listens on is opened again as after a failed attempt.
void TForm1::BasicClientSocket3Disconnect(TBasicClientSocket*, TLineSocket*)
{
    if (LiveChannelNeeded(3))
        RetryLiveChannel(3, true);
}

void TForm1::BasicClientSocket4Disconnect(TBasicClientSocket*, TLineSocket*)
{
    if (LiveChannelNeeded(4))
        RetryLiveChannel(4, true);
}

void TForm1::BasicClientSocket1Disconnect(TBasicClientSocket*, TLineSocket*)
{
    // The host ended the connection without a reply: none can come now.
    const int sent = Requests.EndSent();
    if (sent == rqBuy)
        BuyNotConfirmed();
    // A login that the host reset or closed before its reply has not reached the host: it is a
    // failed attempt, as a refused connection is, tried again after the pause and counted
    // towards the communication alert. Nothing else would ever tell the player.
    if (sent == rqLogin) {
        ConnectRetries = Requests.FailuresBefore();
        RequestAttemptFailed(WSAECONNRESET);
    }
}

void TForm1::RequestUnanswered()
{
    const int sent = Requests.EndSent();
    if (sent < 0)
        return;
    // Handled as a connection that the host has closed without a reply.
    Requests.Close();
    if (sent == rqBuy) {
        BuyNotConfirmed("it did not answer within " + IntToStr(TRequestChannel::kReplyBoundMs / 1000) + " seconds");
        return;
    }
    RequestBusy = false;
    Beep();
    status->SetCaption("The Bingo Host did not answer your request; please try again.");
    UpdateBuyControls();
    EnableCardButtons();
    if (sent == rqLogin && logindialog)
        logindialog->Show();
}

void TForm1::RequestNotSent(int kind)
{
    // The socket layer sends nothing of a line longer than the write buffer, and the host would
    // wait for it for ever: the connection is given up and the player told.
    Requests.Close();
    Requests.EndSent();
    RequestBusy = false;
    const String text = kind == rqBuy
        ? "Your card purchase could not be sent to the Bingo Host: the request is longer than a "
          "connection takes (your alias is too long). Nothing was bought."
        : "Your request could not be sent to the Bingo Host: it is longer than a connection takes.";
    Beep();
    status->SetCaption(text);
    UpdateBuyControls();
    EnableCardButtons();
    if (kind == rqLogin && logindialog)
        logindialog->Show();
    ShowMessage(text);
}

void TForm1::RequestLineReceived(const String& line)
{
    Requests.Close();
    RouteRequestReply(line);
}

void TForm1::RouteRequestReply(const String& line)
{
    // The reply answers what was sent, not what has been pressed since: a buy pressed while the
    // winners are asked for must not turn their reply into a purchase.
    const int sent = Requests.EndSent();
    const ReplyRoute route = ::RouteRequestReply(sent, line);
    if (route.Kind == hmNone) {
        // The first line ends the buy's connection: one that is no answer to it leaves the
        // purchase unconfirmed.
        if (sent == rqBuy)
            BuyNotConfirmed();
        return;
    }
    Requests.Answering(sent);
    if (route.ClearBusyFirst)
        RequestBusy = false;
    if (sent != rqBuy) {
        HandleHostMessage(route.Kind, line);
        return;
    }
    // The buy has its answer: what waited for it goes out now, also when its handling failed.
    try {
        HandleHostMessage(route.Kind, line);
    } catch (...) {
        Dispatch([this] { ReleaseHeldRequest(); });
        throw;
    }
    ReleaseHeldRequest();
}

void TForm1::WaitLineReceived(const String& line)
{
    SilenceSeconds = 0;
    if (WaitLineKind(line) != hmNone)
        HandleHostMessage(hmWaitOrStatus, line);
}

void TForm1::GameLineReceived(const String& line)
{
    SilenceSeconds = 0;
    const int kind = GameLineKind(line);
    if (kind != hmNone)
        HandleHostMessage(kind, line);
}
