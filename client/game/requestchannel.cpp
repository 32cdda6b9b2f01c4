// The request channel's states and transitions (the life of a request: requestchannel.h).
#include "requestchannel.h"

#include "hostprotocol.h"
#include "net/basicclientsocket.h"

#include <utility>

// The socket is held as a reference to the window's pointer, so every call reads the socket as it
// is now, even if the window creates it after the channel. When the reply bound's timer fires, it
// calls the window's handler if one was given.
TRequestChannel::TRequestChannel(TBasicClientSocket* const& socket, std::function<void()> retry,
    std::function<void()> replyBoundPassed)
    : socket_(socket), onRetry_(std::move(retry)), onReplyBoundPassed_(std::move(replyBoundPassed))
{
    // A host that takes the line and neither answers nor closes cannot hold the channel, and
    // with it every later login and purchase, for ever.
    bound_.OnTimer = [this] {
        if (onReplyBoundPassed_)
            onReplyBoundPassed_();
    };
}

TRequestChannel::State TRequestChannel::Now() const
{
    // The order of the checks decides the state. Suppose a buy was sent and its connection has
    // since closed: the first check fails, so the channel reads as Sent rather than
    // BuyAwaitingReply, and new requests are issued again instead of held.
    const bool connected = socket_ && socket_->Socket()->Connected();
    if (sentKind_ == rqBuy && connected)
        return State::BuyAwaitingReply;
    // A line sent on a connection that Connect to Game has closed stays recorded, so the state is
    // still Sent until the next attempt.
    if (sentKind_ >= 0)
        return State::Sent;
    if (retry_.Pending())
        return State::WaitingToRetry;
    if (socket_ && socket_->Connecting())
        return State::Connecting;
    return connected ? State::Connected : State::Idle;
}

bool TRequestChannel::Issue(int kind, int slot)
{
    // While a buy awaits its reply, only the held kind changes. The issued kind and slot keep what
    // the buy was opened for.
    if (BuyAwaitingReply()) {
        Hold(kind);
        return false;
    }
    issuedKind_ = kind;
    issuedSlot_ = slot;
    return true;
}

void TRequestChannel::Hold(int kind) { heldKind_ = kind; }

int TRequestChannel::ReleaseHeld()
{
    const int kind = heldKind_;
    heldKind_ = -1;
    return kind;
}

void TRequestChannel::BeginAttempt() { EndSent(); }

void TRequestChannel::Connected(int failuresBefore)
{
    failuresBefore_ = failuresBefore;
    socket_->Socket()->SetReadBufferSize(kReadBufferBytes);
    socket_->Socket()->SetWriteBufferSize(kWriteBufferBytes);
}

bool TRequestChannel::Send(const String& line, const String& cardSerial)
{
    TLineSocket* s = socket_->Socket();
    if (!s->SendLine(line))
        return false;
    s->Flush();
    LineSent(issuedKind_, issuedSlot_, cardSerial);
    return true;
}

void TRequestChannel::LineSent(int kind, int slot, const String& cardSerial)
{
    sentKind_ = kind;
    sentSlot_ = slot;
    sentSerial_ = cardSerial;
    // Switching the bound off and then on again starts its 30 seconds anew for this line.
    bound_.SetEnabled(false);
    bound_.SetEnabled(true);
}

int TRequestChannel::EndSent()
{
    const int sent = sentKind_;
    sentKind_ = -1;
    bound_.SetEnabled(false);
    return sent;
}

void TRequestChannel::Answering(int sent)
{
    replyKind_ = sent;
    // The slot comes from what was sent, not from what is issued now. A slot paged to since the
    // send does not change whose reply this is.
    replySlot_ = sentSlot_;
}

void TRequestChannel::RetryLater()
{
    retry_.Schedule([this] {
        if (onRetry_)
            onRetry_();
    });
}

bool TRequestChannel::GiveUpUnsentBuy()
{
    // If the buy has already gone out, or no buy was issued, there is nothing to give up.
    if (issuedKind_ != rqBuy || sentKind_ == rqBuy)
        return false;
    // With no retry waiting and no connection being made, nothing is on its way to send the buy.
    if (!retry_.Pending() && !socket_->Connecting())
        return false;
    retry_.Cancel();
    socket_->Close();
    // Clearing the issued kind leaves nothing for a later retry or connection to send.
    issuedKind_ = -1;
    return true;
}

void TRequestChannel::Close() { socket_->Close(); }
