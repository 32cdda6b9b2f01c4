#pragma once
// The HTTP/1.0 client component of the internet pack. Get and Post block their caller while the
// event loop keeps running (timer ticks, socket lines and clicks are handled during the call),
// and return after the outcome event has run:
//   OnSuccess for a reply status below 299, OnFailure above 399 (the call then returns normally),
//   OnConnectionFailed or OnInvalidHost when no whole reply came; the call then raises
//   EHTTPError after the handler has run. A reply that stops before its end (short of its
//   Content-Length, a chunked body cut off, a connection reset in the middle) and a transfer
//   that receives nothing for StallTimeoutMs (on the program's clock) end the same way as a
//   failed connection; so do a transfer that runs past TotalTimeoutMs and one that comes slower
//   than MinBytesPerSecond (each on the program's clock): a reply that trickles ends too, not
//   only one that falls silent. In file mode the body file that such a transfer began is removed.
//   Abort, the program quitting (Application->Terminate) or the component's destruction end
//   a transfer at once without any outcome event: the call raises EAbort, which the default
//   error box does not show. LastEnd says afterwards which of these ends it was.
// Redirects are followed within one call; with RedirectsElsewhere off only those that stay on
// the URL's own server (scheme, host and port). A chain of more redirects than one call follows
// ends as a failed connection whose LastEnd is heTooManyRedirects. With InputFileMode the body of the last response is
// written to the file named by Body (created anew when its header has arrived, whatever the
// status); otherwise Body holds the reply text when the call returns. Errors raised inside
// OnPacketRecvd and OnDisconnect are dropped; errors of the outcome handlers leave the call.
// A reply is bounded before it takes memory or disk: a body past MaxBodyBytes, a body that would
// leave less than DiskReserveBytes free on the body file's disk, a header past a fixed size and
// a length that cannot be read each end the transfer as a failed connection with its own error
// text; so does any error inside the transfer itself (out of memory, a body file that cannot be
// written: a write, the flush or the close of the file that fails, as on a full disk; the
// handlers hear of it as of a failed connection and the call raises EHTTPError with the reason).
// Whatever the end, the component is free again for the next request.
#include "core/sysutils.h"

#include <cstdint>
#include <functional>
#include <memory>

// How the last transfer of a component ended.
enum THTTPEnd {
    heNone,               // no transfer yet
    heComplete,           // a whole reply came, whatever its status
    heConnectionFailed,   // no reply: refused, reset or closed before the status line
    heInvalidHost,        // the host name did not resolve
    heInvalidUrl,         // the URL could not be used
    heStalled,            // nothing was received for StallTimeoutMs
    heCut,                // the reply stopped before its end
    heAborted,            // Abort, the program quitting, or the component destroyed
    heBodyFileError,      // the body file could not be written
    heTooLarge,           // the body (or the header) was larger than allowed
    heNoRoom,             // the body would have left too little free space on the disk
    heBadLength,          // the reply announced a length that cannot be read
    heBroken,             // an error inside the transfer (out of memory)
    heTimedOut,           // the transfer ran past TotalTimeoutMs
    heTooSlow,            // the reply came slower than MinBytesPerSecond
    heRedirectedElsewhere,// a redirect to another server, with RedirectsElsewhere off
    heTooManyRedirects,   // more redirects in a row than one call follows (a loop)
};

// The bounds the program's requests take by kind. A short request (a login, a list page) and a
// small file (a picture, a sound) have a bound on how long they may take; a large file (the news,
// a package, the update file) has a floor on how slowly it may come instead, so a slow but honest
// line still gets it whole, while one that trickles a byte at a time is given up.
constexpr int kHttpShortRequestMs = 60 * 1000;
constexpr int kHttpSmallFileMs = 120 * 1000;
constexpr int64_t kHttpLargeFileMinBytesPerSecond = 1000;
constexpr int kHttpRateWindowMs = 60 * 1000;

class TNMHTTP {
public:
    TNMHTTP();
    ~TNMHTTP();
    TNMHTTP(const TNMHTTP&) = delete;
    TNMHTTP& operator=(const TNMHTTP&) = delete;

    String Host;                 // kept for the forms; every request goes to the host of its URL
    int Port = 0;                // used when the URL names no port; 0 and 80 mean the default
    int ReportLevel = 0;
    bool InputFileMode = false;
    String Body;                 // the body file's name in file mode, the reply text otherwise
    String Header;               // kept for the forms
    int ConnectTimeoutMs = 30000;
    // A transfer that receives no byte for this long ends as a failed connection; every byte
    // received starts the wait again. Measured on the program's clock; 0 waits for ever.
    int StallTimeoutMs = 30000;
    // The longest a transfer may take from its start to its end (0: no bound).
    int TotalTimeoutMs = 0;
    // The slowest a transfer may come: over each RateWindowMs from its start, bytes (header and
    // body) must arrive at this many a second on average (0: no floor).
    int64_t MinBytesPerSecond = 0;
    int RateWindowMs = kHttpRateWindowMs;
    // The largest body taken, in bytes (0: no bound); a reply that announces more is refused
    // before its body, one that sends more ends there.
    int64_t MaxBodyBytes = 0;
    // In file mode, bytes that a body must leave free on its file's disk (negative: not watched).
    // A reply whose length does not fit is refused before the file is created; one without a
    // length ends where it would reach the reserve.
    int64_t DiskReserveBytes = -1;
    // Whether a redirect may send the request on to another server than its URL's (another
    // host, port or scheme). When false such a redirect is not followed: the transfer ends as a
    // failed connection before anything is sent there, and its reply is never read as the
    // answer. A redirect within the same server is followed either way.
    bool RedirectsElsewhere = true;

    std::function<void()> OnSuccess;
    std::function<void()> OnFailure;
    std::function<void()> OnConnectionFailed;
    std::function<void()> OnInvalidHost;
    std::function<void()> OnPacketRecvd;
    std::function<void()> OnDisconnect;

    // Bytes of the current response's body so far, and its Content-Length (0 when absent).
    int64_t ReceivedBytes() const { return received_; }
    int64_t TotalBytes() const { return total_; }
    int StatusCode() const { return status_; }
    // True while a transfer holds a connection.
    bool Connected() const { return busy_; }
    THTTPEnd LastEnd() const { return lastEnd_; }

    void Get(const String& url);
    // Form post; postData is sent as it stands (encode field values with FormEncode).
    void Post(const String& url, const String& postData);
    // Ends the transfer in progress (from an event handled while it waits): the Get or Post
    // raises EAbort and no outcome event runs. Nothing happens when no transfer runs.
    void Abort();

    struct Transfer;   // one running request (implementation detail)

private:
    // Get and Post: one transfer from start to outcome, in the steps below.
    void Run(const String& url, const String* postData);
    String RequestUrl(const String& urlText, bool& urlHasPort) const;
    void SetUpTransfer(Transfer& t, const String& url, const String& urlText, bool urlHasPort, const String* postData);
    void StartTransfer(Transfer& t);
    void Report(Transfer& t, THTTPEnd end, long code, const String& urlText);
    [[noreturn]] void RaiseEnd(const Transfer& t, THTTPEnd end, const String& urlText);
    friend struct TransferAccess;
    friend struct TransferRelease;

    bool busy_ = false;
    int64_t received_ = 0;
    int64_t total_ = 0;
    int status_ = 0;
    THTTPEnd lastEnd_ = heNone;
    Transfer* current_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
