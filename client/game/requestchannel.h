#pragma once
// The request channel to the game host: one request per connection on the request port
// (connect, send one line, read one reply line, close), at most one in flight. This class holds
// what the channel has issued, sent and held, and its reply bound; the main window's handlers
// (BasicClientSocket1Connect, BasicClientSocket1Disconnect, RequestLineReceived,
// RouteRequestReply, RequestUnanswered, RequestAttemptFailed) take the socket's events, call the
// transitions below and do what the player sees. It needs no widget.
//
// The life of a request:
//  - Asked for (a card-count button, Buy, the ten slots after a login, the winners, a login):
//    the window counts the failures from nought (ConnectRetries) and Issues PendingRequest for
//    the slot on screen. What goes out is that kind for that slot, whatever is pressed or paged
//    afterwards. While a buy awaits its reply the request is Held instead (the last one asked
//    for is kept) and the status line says that the purchase is being confirmed.
//  - The attempt (Connecting): a retry still waiting is cancelled, what was sent on an earlier
//    connection is abandoned (no reply of it can come now), a standing connection is closed
//    and the socket opened. An attempt that cannot start (a host value that is no host) is told
//    in a box and leaves the channel Idle.
//  - The attempt fails: counted in ConnectRetries and on the progress bar, the communication
//    alert after 90 in a row, and made again after the pause (WaitingToRetry) for the same
//    issued request.
//  - The connection stands: the issued request's line goes out and the reply bound (30 seconds)
//    starts: Sent, or BuyAwaitingReply for a buy. A line longer than the write buffer sends
//    nothing: the connection is given up and the player told. A kind that has no line leaves
//    the connection standing with nothing on it (Connected).
//  - The reply line comes: the connection is closed and the reply routed by what was sent on it
//    (never by PendingRequest): a buy pressed while the winners are asked for does not turn
//    their reply into a purchase. A line that is no answer is dropped; for a buy that leaves
//    the purchase unconfirmed (a box). Idle again.
//  - The host ends the connection without a reply: a buy is reported unconfirmed (a box); a
//    login is a failed attempt, counted on from the failures before this connection and made
//    again after the pause; any other request ends quietly.
//  - The reply bound passes: the connection is closed; a buy is reported unconfirmed ("did not
//    answer within 30 seconds"), any other request is told on the status line, its buttons come
//    back (the login dialog after a login).
//  - A request asked for while a buy awaits its reply (a login, the winners, the ten slots,
//    Connect to Game): held, not sent, so that the buy's answer is not lost; Connect to Game is
//    refused with a beep. Once the buy's reply has been handled (also when its handling failed)
//    or its connection has ended, the held request is asked for anew, so it meets what the buy
//    changed (a login after a purchase is refused). A card request or a second buy is not
//    repeated: the buttons come back for it.
//  - A buy reply after the five-second tick: the tick does not log the player off while the buy
//    awaits its reply (it says the purchase is being confirmed); the reply decides. Its card is
//    bought and the next tick shows the ball machine; a refusal, an unconfirmed purchase or the
//    bound log the player off without a card. A yes after the game has started enters the card
//    into that game with the calls revealed before it, or is told in a box for another game or
//    after a log-off.
//  - Buy withdrawn (the close of sales, an early game start, a log-off) while the buy has not
//    gone out (WaitingToRetry or Connecting): the buy is given up, so it can never go out late,
//    and the player told that nothing was bought. Idle.
//  - Connect to Game closes a standing connection that is no buy awaiting its reply; what was
//    sent on it stays recorded until the next attempt, and its bound runs on.
// The 25-second mark of the countdown clears RequestBusy (a request that never got its reply no
// longer blocks the buttons); the channel itself is left as it stands.
#include "core/clock.h"
#include "core/sysutils.h"
#include "net/retrydelay.h"

#include <functional>

class TBasicClientSocket;

class TRequestChannel {
public:
    // The states, read off what the channel holds and its socket (never stored beside them).
    enum class State {
        Idle,              // no connection, nothing sent, no retry waiting
        Connecting,        // an attempt for the issued request is in progress
        WaitingToRetry,    // the last attempt failed; it is made again after the pause
        Connected,         // the connection stands and nothing has gone out on it
        Sent,              // a request line went out; its reply is awaited within the bound
        BuyAwaitingReply,  // a buy line went out on the standing connection; further requests are held
    };

    // Every request line waits this long for its reply; then the connection is given up.
    static constexpr int kReplyBoundMs = 30000;
    // The connection's buffers: a reply line's longest, and a request line's (longer is not sent).
    static constexpr int kReadBufferBytes = 2048;
    static constexpr int kWriteBufferBytes = 1024;

    // socket: the window's socket component, which may be created after the channel. What the
    // channel asks of the window: retry, the failed attempt made again (the window opens the
    // socket); replyBoundPassed, the bound passed with the reply still out.
    TRequestChannel(TBasicClientSocket* const& socket, std::function<void()> retry,
        std::function<void()> replyBoundPassed);
    TRequestChannel(const TRequestChannel&) = delete;
    TRequestChannel& operator=(const TRequestChannel&) = delete;

    State Now() const;
    bool BuyAwaitingReply() const { return Now() == State::BuyAwaitingReply; }

    // ---- transitions
    // A request of kind for slot: false when it is held for the buy awaiting its reply.
    bool Issue(int kind, int slot);
    void Hold(int kind);
    // The held request (-1: none), no longer held.
    int ReleaseHeld();
    // A new attempt: what was sent on an earlier connection is abandoned, its bound stopped.
    void BeginAttempt();
    // The connection stands (failuresBefore: the failed attempts in a row before it); its
    // buffers are set.
    void Connected(int failuresBefore);
    // The issued request's line goes out (cardSerial: the serial a buy line names) and its bound
    // starts; false when the line did not fit the write buffer (nothing went out).
    bool Send(const String& line, const String& cardSerial);
    // A line of kind has gone out for slot (Send's last step).
    void LineSent(int kind, int slot, const String& cardSerial);
    // What was sent (-1: nothing): its reply came, its connection ended or its bound passed.
    // It is no longer awaited and its bound stops.
    int EndSent();
    // The reply being handled now answers sent, for the slot it was sent for.
    void Answering(int sent);
    // The failed attempt is made again after the pause.
    void RetryLater();
    // Buy withdrawn: a buy issued and not gone out (waiting for its retry or its connection) is
    // given up, the attempt abandoned. False when there was none.
    bool GiveUpUnsentBuy();
    // Ends the connection or the attempt; what was sent stays recorded.
    void Close();

    // ---- what the channel holds
    int IssuedKind() const { return issuedKind_; }
    int IssuedSlot() const { return issuedSlot_; }
    int SentKind() const { return sentKind_; }
    int SentSlot() const { return sentSlot_; }
    const String& SentSerial() const { return sentSerial_; }
    int HeldKind() const { return heldKind_; }
    int ReplyKind() const { return replyKind_; }
    int ReplySlot() const { return replySlot_; }
    // The failed attempts in a row before the connection that stands now. A connection that the
    // host ends before its reply is no success: its failure goes on from this count, so a host
    // that takes and resets every connection reaches the alert as one that refuses them does.
    int FailuresBefore() const { return failuresBefore_; }
    TRetryDelay& Retry() { return retry_; }
    const TTimer& ReplyBound() const { return bound_; }

private:
    TBasicClientSocket* const& socket_;
    std::function<void()> onRetry_;
    std::function<void()> onReplyBoundPassed_;
    // The request that the channel was opened for, and the slot that was current then: a press
    // refused meanwhile changes PendingRequest, never what goes out.
    int issuedKind_ = -1;
    int issuedSlot_ = 1;
    // What the open connection has sent (-1: nothing) and the slot it was issued for, and the
    // serial that a buy line names. A reply is handled for these, whatever has been pressed since.
    int sentKind_ = -1;
    int sentSlot_ = 1;
    String sentSerial_;
    // A request asked for while a buy awaits its reply (-1: none).
    int heldKind_ = -1;
    // The same as sentKind_ and sentSlot_ for the reply being handled now.
    int replyKind_ = -1;
    int replySlot_ = 1;
    int failuresBefore_ = 0;
    TRetryDelay retry_;
    TTimer bound_{kReplyBoundMs};
};
