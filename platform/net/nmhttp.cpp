#include "nmhttp.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/files.h"
#include "net/contentlength.h"
#include "net/curlapi.h"
#include "os/diskspace.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>
#include <set>

namespace {
// libcurl's functions, once the first transfer has loaded them (Run); every use of them below
// comes after that.
const CurlApi* curl = nullptr;

// All the header lines of one transfer (redirects included) together; far above what a real
// server sends, so an endless header cannot hold a transfer for ever.
constexpr int64_t kMaxHeaderBytes = 1024 * 1024;

// HTTP's own port: a component whose Port is this one (or 0) leaves the URL as it is.
constexpr int kHttpDefaultPort = 80;

// The most of a refused redirect's target that its error text quotes.
constexpr int kShownLocationChars = 200;

// Redirects followed within one call before the transfer fails.
constexpr long kMaxRedirects = 10;

// libcurl's receive buffer. Each turn of the wait loop reads one buffer; with the default 16 KB
// a fast transfer spends much of its time turning the loop (and handling events) rather than
// receiving.
constexpr long kReceiveBufferBytes = 512L * 1024;

// The longest one turn of the wait loop waits on the transfers' sockets before it handles the
// program's other events again.
constexpr int kPollWaitMs = 5;

// One multi handle for every transfer of the program, so a transfer started from an event
// handled inside another transfer's wait does not stall the outer one.
struct CurlHub {
    CURLM* multi = nullptr;
    CurlHub() { multi = curl->multi_init(); }
};

CurlHub& Hub()
{
    static CurlHub* hub = new CurlHub;   // lives to the end of the program
    return *hub;
}
}

struct TNMHTTP::Transfer {
    TNMHTTP* self = nullptr;
    std::shared_ptr<bool> alive;
    CURL* easy = nullptr;
    bool done = false;
    CURLcode result = CURLE_OK;
    bool fileMode = false;
    String path;
    FILE* file = nullptr;
    bool fileError = false;
    String fileErrorText;
    String text;
    int64_t received = 0;
    int64_t total = 0;
    bool packetPending = false;
    bool gotStatus = false;
    bool fileCreated = false;   // this transfer made the body file
    int64_t stallMs = 0;
    int64_t lastByteAt = 0;     // program clock, ms
    int64_t startedAt = 0;      // program clock, ms
    int64_t totalMs = 0;        // the bound on the whole transfer (0: none)
    int64_t minRate = 0;        // bytes a second (0: no floor)
    int64_t rateWindowMs = 0;
    int64_t windowStart = 0;    // program clock, ms: where the current window of the rate began
    int64_t windowBytes = 0;    // bytesSeen when it began
    int64_t bytesSeen = 0;      // header and body bytes of every response
    bool abortRequested = false;
    THTTPEnd end = heNone;      // set when the component ends the transfer itself
    int64_t maxBody = 0;        // the component's bound (0: none)
    int64_t reserve = -1;       // free space the body must leave (negative: not watched)
    int64_t cap = -1;           // the current response's bound on its body (negative: none)
    bool roomBound = false;     // cap is the disk's room, not the component's bound
    int64_t headerBytes = 0;
    THTTPEnd fault = heNone;    // a callback refused the reply or failed: how the transfer ends
    String faultText;
    String base;                // the URL asked for, with the port it is asked on
    String origin;              // its server, when redirects must stay there (empty: any)
    int responseStatus = 0;     // of the response whose header is being read
    String post;                // a form post's body, which libcurl reads while it sends

    void Heard(size_t n = 0)
    {
        lastByteAt = Clock::Current().NowMs();
        bytesSeen += static_cast<int64_t>(n);
    }

    // Whether the reply has fallen below its floor over the window that has just ended; a window
    // that holds up starts the next one.
    bool TooSlow(int64_t now)
    {
        if (minRate <= 0 || rateWindowMs <= 0 || now - windowStart < rateWindowMs)
            return false;
        if ((bytesSeen - windowBytes) * 1000 < minRate * (now - windowStart))
            return true;
        windowStart = now;
        windowBytes = bytesSeen;
        return false;
    }

    // Ends the transfer from inside a callback: the callback returns a short count, which makes
    // libcurl give up on it; the first fault is the one told.
    size_t Fail(THTTPEnd why, const String& text)
    {
        if (fault == heNone) {
            fault = why;
            faultText = text;
        }
        return 0;
    }

    // The same for an error caught in a callback; it takes no memory that it might not get.
    size_t Broken(const char* what) noexcept
    {
        if (fault == heNone) {
            fault = heBroken;
            try {
                faultText = what;
            } catch (...) {
            }
        }
        return 0;
    }

    // The bound of the body that is about to begin: the component's own, and in file mode what
    // the disk can take above its reserve.
    void StartBody()
    {
        cap = maxBody > 0 ? maxBody : -1;
        roomBound = false;
        if (fileMode && reserve >= 0) {
            const int64_t free = diskspace::Free(path);
            if (free >= 0) {
                const int64_t room = free > reserve ? free - reserve : 0;
                if (cap < 0 || room < cap)
                    cap = room;
                roomBound = cap == room;
            }
        }
    }

    size_t Refuse(int64_t size)
    {
        if (roomBound)
            return Fail(heNoRoom, IntToStr(size) + " bytes would leave less than " + IntToStr(reserve) +
                " bytes free on the disk");
        return Fail(heTooLarge, "it is larger than " + IntToStr(cap) + " bytes");
    }

    // The body file could not be written: the first reason is the one told.
    void FileFailed()
    {
        if (!fileError)
            fileErrorText = std::strerror(errno);
        fileError = true;
    }

    // Writes out what the body file still buffers and closes it. A full disk often shows only
    // here: the last part of a body waits in the buffer until the close, and is lost if the
    // close fails, so a body counts as written only when this succeeds.
    bool CloseFile()
    {
        FILE* f = file;
        file = nullptr;
        errno = 0;
        const bool flushed = std::fflush(f) == 0;
        if (!flushed)
            FileFailed();
        if (std::fclose(f) != 0) {
            if (flushed)
                FileFailed();
            return false;
        }
        return flushed;
    }

    // Creates the body file anew for the body that begins, after closing the one that an earlier
    // response of this transfer (a redirect's) began; false when either fails.
    bool OpenBodyFile()
    {
        if (file && !CloseFile())
            return false;
        file = std::fopen(path.c_str(), "wb");
        if (!file) {
            FileFailed();
            return false;
        }
        fileCreated = true;
        return true;
    }

    void Publish()
    {
        if (*alive) {
            self->received_ = received;
            self->total_ = total;
        }
    }
};

namespace {
std::set<TNMHTTP::Transfer*>& Active()
{
    static std::set<TNMHTTP::Transfer*> active;
    return active;
}
}

namespace {
// "scheme://host:port" of a URL, the port written out; location, when given, is read relative to
// url first, as a redirect's is. Empty when the URL cannot be read.
String ServerOf(const String& url, const String& location = String())
{
    CURLU* u = curl->url();
    String server;
    if (curl->url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        (location.empty() || curl->url_set(u, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK)) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl->url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl->url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl->url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            server = LowerCase(String(scheme)) + "://" + LowerCase(String(host)) + ":" + port;
        curl->free(scheme);
        curl->free(host);
        curl->free(port);
    }
    curl->url_cleanup(u);
    return server;
}

// The value of a header line of the given name (lower case, with its colon), trimmed; false when
// the line is another header.
bool HeaderValue(const String& line, const char* name, String& value)
{
    const size_t n = std::strlen(name);
    if (line.size() < n || strncasecmp(line.c_str(), name, n) != 0)
        return false;
    value = Trim(line.substr(n));
    return true;
}
}

struct TransferAccess {
    // No C++ error may cross libcurl's frames: whatever goes wrong in a callback ends the
    // transfer.
    template <size_t (*Step)(TNMHTTP::Transfer*, char*, size_t)>
    static size_t Guarded(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<TNMHTTP::Transfer*>(user);
        try {
            return Step(t, data, size * count);
        } catch (const std::exception& e) {
            return t->Broken(e.what());
        } catch (...) {
            return t->Broken("unknown error");
        }
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        return Guarded<Header>(data, size, count, user);
    }

    static size_t Header(TNMHTTP::Transfer* t, char* data, size_t n)
    {
        t->Heard(n);
        t->headerBytes += static_cast<int64_t>(n);
        if (t->headerBytes > kMaxHeaderBytes)
            return t->Fail(heTooLarge, "its header is larger than " + IntToStr(kMaxHeaderBytes) + " bytes");
        String line(data, n);
        int64_t length = 0;
        String location;
        if (line.rfind("HTTP/", 0) == 0) {
            t->total = 0;
            t->gotStatus = true;
            const size_t blank = line.find(' ');
            t->responseStatus = blank == String::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        } else if (!t->origin.empty() && t->responseStatus >= 300 && t->responseStatus <= 399 &&
                   HeaderValue(line, "location:", location) && !location.empty()) {
            // Refused before libcurl follows it: nothing is sent to the other server, and its
            // reply is never taken for this one's.
            if (ServerOf(t->base, location) != t->origin)
                return t->Fail(heRedirectedElsewhere, "it redirects to another server: " + Copy(location, 1, kShownLocationChars));
        } else if (const THeaderLength kind = ReadContentLength(line, length); kind != THeaderLength::NotALength) {
            if (kind == THeaderLength::Unreadable)
                return t->Fail(heBadLength, "its length cannot be read");
            t->total = length;
        } else if (line == "\r\n" || line == "\n") {
            // Each response starts the body anew; after a redirect the last one is what stays.
            t->received = 0;
            t->text.clear();
            t->StartBody();
            // A body that cannot fit is refused before any of it is kept, and before the body
            // file of an earlier transfer is replaced.
            if (t->cap >= 0 && t->total > t->cap)
                return t->Refuse(t->total);
            if (t->fileMode && !t->OpenBodyFile())
                return 0;
            t->Publish();
        }
        return n;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        return Guarded<Write>(data, size, count, user);
    }

    static size_t Write(TNMHTTP::Transfer* t, char* data, size_t n)
    {
        t->Heard(n);
        if (t->cap >= 0 && t->received + static_cast<int64_t>(n) > t->cap)
            return t->Refuse(t->received + static_cast<int64_t>(n));
        if (t->fileMode) {
            if (!t->file || std::fwrite(data, 1, n, t->file) != n) {
                t->FileFailed();
                return 0;
            }
        } else
            t->text.append(data, n);
        t->received += static_cast<int64_t>(n);
        t->packetPending = true;
        t->Publish();
        return n;
    }
};

namespace {
// Events of the pack that the program must not be stopped by: their errors are dropped.
void RunDropping(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
    }
}

// Takes a transfer off the wire before curl has finished it: no callback touches it after this.
void EndEarly(TNMHTTP::Transfer* t, THTTPEnd end)
{
    curl->multi_remove_handle(Hub().multi, t->easy);
    t->done = true;
    t->end = end;
}

bool Quitting() { return App().Terminated() || QCoreApplication::closingDown(); }

// Moves every transfer on, marks finished ones, ends those that were aborted or have stalled,
// and delivers pending progress events. Every transfer is watched here, so one that waits
// under a nested transfer's loop is ended on time too.
void Pump()
{
    CURLM* multi = Hub().multi;
    int running = 0;
    curl->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        TNMHTTP::Transfer* t = nullptr;
        curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t && Active().count(t) && !t->done) {
            t->done = true;
            t->result = msg->data.result;
        }
    }
    const int64_t now = Clock::Current().NowMs();
    const bool quitting = Quitting();
    for (TNMHTTP::Transfer* t : Active()) {
        if (t->done)
            continue;
        if (quitting || t->abortRequested || !*t->alive)
            EndEarly(t, heAborted);
        else if (t->stallMs > 0 && now - t->lastByteAt >= t->stallMs)
            EndEarly(t, heStalled);
        else if (t->totalMs > 0 && now - t->startedAt >= t->totalMs)
            EndEarly(t, heTimedOut);
        else if (t->TooSlow(now))
            EndEarly(t, heTooSlow);
    }
    std::vector<TNMHTTP::Transfer*> pending;
    for (TNMHTTP::Transfer* t : Active())
        if (t->packetPending)
            pending.push_back(t);
    for (TNMHTTP::Transfer* t : pending) {
        if (!Active().count(t))
            continue;
        t->packetPending = false;
        if (*t->alive)
            RunDropping(t->self->OnPacketRecvd);
    }
}

String CurlText(CURLcode code) { return curl->easy_strerror(code); }
}

TNMHTTP::TNMHTTP() = default;

TNMHTTP::~TNMHTTP()
{
    *alive_ = false;
    if (current_)
        current_->abortRequested = true;
}

void TNMHTTP::Get(const String& url) { Run(url, nullptr); }

void TNMHTTP::Post(const String& url, const String& postData) { Run(url, &postData); }

void TNMHTTP::Abort()
{
    if (current_)
        current_->abortRequested = true;
}

// The URL of a request as it is asked, once the component may start it: not empty, no transfer
// running, the program not ending, no control character; without a scheme it is "http://".
// Loads libcurl the first time. urlHasPort tells whether the URL names its own port.
String TNMHTTP::RequestUrl(const String& urlText, bool& urlHasPort) const
{
    if (Trim(urlText).empty())
        throw EHTTPError("HTTP error: no URL given");
    if (busy_)
        throw EHTTPError("HTTP error: a transfer is already in progress");
    if (Quitting())
        throw EAbort("HTTP transfer not started: the program is ending");
    for (unsigned char c : urlText)
        if (c < ' ' || c == 0x7F)
            throw EHTTPError("HTTP error: invalid URL");
    String url = urlText;
    if (url.find("://") == String::npos)
        url = "http://" + url;

    if (!curl) {
        String why;
        curl = LoadCurl(why);
        if (!curl)
            throw EHTTPError("HTTP error: " + why);
    }
    // The URL's own port wins; the component's port serves a URL that names none.
    CURLU* parsed = curl->url();
    if (curl->url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        curl->url_cleanup(parsed);
        throw EHTTPError("HTTP error: invalid URL " + urlText);
    }
    char* portPart = nullptr;
    urlHasPort = curl->url_get(parsed, CURLUPART_PORT, &portPart, 0) == CURLUE_OK;
    curl->free(portPart);
    curl->url_cleanup(parsed);
    return url;
}

// The transfer's bounds and names from the component's settings: its clocks, the body's
// bound, the URL with the port it is asked on, the server redirects must stay on, and in file
// mode the body file's path (the file itself is created when the body's header has arrived).
void TNMHTTP::SetUpTransfer(Transfer& t, const String& url, const String& urlText, bool urlHasPort, const String* postData)
{
    t.self = this;
    t.alive = alive_;
    t.fileMode = InputFileMode;
    t.stallMs = StallTimeoutMs > 0 ? StallTimeoutMs : 0;
    t.maxBody = MaxBodyBytes > 0 ? MaxBodyBytes : 0;
    t.reserve = DiskReserveBytes;
    t.cap = t.maxBody > 0 ? t.maxBody : -1;
    t.Heard();
    t.startedAt = t.windowStart = t.lastByteAt;
    t.totalMs = TotalTimeoutMs > 0 ? TotalTimeoutMs : 0;
    t.minRate = MinBytesPerSecond > 0 ? MinBytesPerSecond : 0;
    t.rateWindowMs = RateWindowMs > 0 ? RateWindowMs : 0;
    t.base = url;
    if (!urlHasPort && Port != 0 && Port != kHttpDefaultPort) {
        CURLU* u = curl->url();
        char* withPort = nullptr;
        if (curl->url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl->url_set(u, CURLUPART_PORT, IntToStr(Port).c_str(), 0) == CURLUE_OK &&
            curl->url_get(u, CURLUPART_URL, &withPort, 0) == CURLUE_OK)
            t.base = withPort;
        curl->free(withPort);
        curl->url_cleanup(u);
    }
    if (!RedirectsElsewhere) {
        t.origin = ServerOf(t.base);
        if (t.origin.empty())
            throw EHTTPError("HTTP error: invalid URL " + urlText);
    }
    if (t.fileMode) {
        if (Body.empty())
            throw EHTTPError("HTTP error: no body file named");
        t.path = LocalPath(Body);
    }
    t.post = postData ? *postData : String();
}

// However a call is left (its own error, or one raised by an event handled in its wait), the
// transfer is taken off the wire once, its file is closed and the component is free.
struct TransferRelease {
    TNMHTTP* self;
    TNMHTTP::Transfer& t;
    curl_slist* headers = nullptr;
    bool done = false;
    void Now()
    {
        if (done)
            return;
        done = true;
        Active().erase(&t);
        curl->multi_remove_handle(Hub().multi, t.easy);
        curl->easy_cleanup(t.easy);
        curl->slist_free_all(headers);
        if (t.file)
            t.CloseFile();
        if (*t.alive && self->current_ == &t) {
            self->current_ = nullptr;
            self->busy_ = false;
        }
    }
    ~TransferRelease() { Now(); }
};

namespace {
// The easy handle's options: HTTP/1.0 to the URL, redirects, no proxy, the connect bound, the
// callbacks of the transfer, and a form post's body.
void SetOptions(TNMHTTP::Transfer& t, const TNMHTTP& http, const String& url, bool urlHasPort, bool post,
                curl_slist*& headers)
{
    CURL* easy = t.easy;
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // The component connects directly, as it always has; proxy variables of the environment
    // must not send the player's login elsewhere.
    curl->easy_setopt(easy, CURLOPT_PROXY, "");
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(http.ConnectTimeoutMs));
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TransferAccess::OnHeader);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferAccess::OnWrite);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl->easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (!urlHasPort && http.Port != 0 && http.Port != kHttpDefaultPort)
        curl->easy_setopt(easy, CURLOPT_PORT, static_cast<long>(http.Port));
    if (post) {
        curl->easy_setopt(easy, CURLOPT_POST, 1L);
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, t.post.c_str());
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.post.size()));
        headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }
}

// The nested loop: the transfer moves on while every other event is handled, until it is done
// (finished by libcurl, or ended by Pump on one of its bounds).
void DriveTransfer(TNMHTTP::Transfer& t)
{
    while (!t.done) {
        Pump();
        if (t.done)
            break;
        curl->multi_poll(Hub().multi, nullptr, 0, kPollWaitMs, nullptr);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// How a transfer that is done ended: the component's own end first, then a callback's fault,
// then the body file, then what libcurl said.
THTTPEnd EndOf(const TNMHTTP::Transfer& t)
{
    if (t.end != heNone)
        return t.end;
    if (t.fault != heNone)
        return t.fault;
    if (t.fileError)
        return heBodyFileError;
    if (t.result == CURLE_OK)
        return heComplete;
    if (t.result == CURLE_COULDNT_RESOLVE_HOST || t.result == CURLE_COULDNT_RESOLVE_PROXY)
        return heInvalidHost;
    if (t.result == CURLE_URL_MALFORMAT || (t.result == CURLE_UNSUPPORTED_PROTOCOL && !t.gotStatus))
        return heInvalidUrl;
    // Every reply came whole; the last was one redirect more than a call follows.
    if (t.result == CURLE_TOO_MANY_REDIRECTS)
        return heTooManyRedirects;
    if (t.gotStatus)
        return heCut;   // the reply had begun: short of its length, a cut chunk, a reset
    return heConnectionFailed;
}

// A body that stopped short is no file: what this transfer began to write goes again.
void RemoveUnfinishedBody(const TNMHTTP::Transfer& t, THTTPEnd end)
{
    if (t.fileCreated && end != heComplete) {
        std::error_code ec;
        std::filesystem::remove(t.path, ec);
    }
}
}

void TNMHTTP::StartTransfer(Transfer& t)
{
    busy_ = true;
    received_ = 0;
    total_ = 0;
    status_ = 0;
    lastEnd_ = heNone;
    current_ = &t;
    Active().insert(&t);
    curl->multi_add_handle(Hub().multi, t.easy);
}

// A transfer that brought no whole reply: the handler of its kind runs, then the call raises
// the error that says why (EAbort, which no box shows, when it was aborted).
void TNMHTTP::RaiseEnd(const Transfer& t, THTTPEnd end, const String& urlText)
{
    switch (end) {
    case heAborted:
        throw EAbort("HTTP transfer ended: the program is ending or the transfer was stopped");
    case heBodyFileError:
        // Nothing whole arrived, as after a failed connection: the handlers hear of it so.
        if (OnConnectionFailed)
            OnConnectionFailed();
        throw EHTTPError("HTTP error: cannot write the body file " + Body +
            (t.fileErrorText.empty() ? String() : " (" + t.fileErrorText + ")"));
    case heInvalidUrl:
        throw EHTTPError("HTTP error: invalid URL " + urlText);
    case heInvalidHost:
        if (OnInvalidHost)
            OnInvalidHost();
        throw EHTTPError("HTTP error: invalid host (" + CurlText(t.result) + ")");
    case heTooLarge:
    case heNoRoom:
    case heBadLength:
    case heRedirectedElsewhere:
    case heBroken: {
        // The reply is refused as a whole: the handlers hear of it as of any failed connection.
        const String why = (end == heBroken ? "HTTP error: the transfer failed: " : "HTTP error: the reply was refused: ") +
            t.faultText;
        if (OnConnectionFailed)
            OnConnectionFailed();
        throw EHTTPError(why);
    }
    case heTooManyRedirects:
        if (OnConnectionFailed)
            OnConnectionFailed();
        throw EHTTPError("HTTP error: the reply was refused: it redirects more than " + IntToStr(kMaxRedirects) +
            " times in a row");
    default: {
        String why;
        if (end == heStalled)
            why = "nothing received for " + IntToStr(static_cast<int64_t>(t.stallMs / 1000)) + " seconds";
        else if (end == heTimedOut)
            why = "the reply took longer than " + IntToStr(static_cast<int64_t>(t.totalMs / 1000)) + " seconds";
        else if (end == heTooSlow)
            why = "the reply came slower than " + IntToStr(t.minRate) + " bytes a second";
        else if (end == heCut)
            why = "the reply was cut short: " + CurlText(t.result);
        else
            why = CurlText(t.result);
        if (OnConnectionFailed)
            OnConnectionFailed();
        throw EHTTPError("HTTP error: connection failed (" + why + ")");
    }
    }
}

// The outcome of a transfer whose component still stands: what it received is published, an
// end without a whole reply raises (RaiseEnd); a whole reply runs OnSuccess or OnFailure by its
// status, then OnDisconnect.
void TNMHTTP::Report(Transfer& t, THTTPEnd end, long code, const String& urlText)
{
    received_ = t.received;
    total_ = t.total;
    status_ = static_cast<int>(code);
    lastEnd_ = end;
    if (end != heComplete)
        RaiseEnd(t, end, urlText);
    if (!t.fileMode)
        Body = std::move(t.text);
    if (status_ < 299) {
        if (OnSuccess)
            OnSuccess();
    } else if (status_ > 399) {
        if (OnFailure)
            OnFailure();
    }
    if (*t.alive)
        RunDropping(OnDisconnect);
}

void TNMHTTP::Run(const String& urlText, const String* postData)
{
    bool urlHasPort = false;
    const String url = RequestUrl(urlText, urlHasPort);
    Transfer t;
    SetUpTransfer(t, url, urlText, urlHasPort, postData);
    t.easy = curl->easy_init();
    if (!t.easy)
        throw EHTTPError("HTTP error: out of resources");
    TransferRelease release{this, t};
    SetOptions(t, *this, url, urlHasPort, postData != nullptr, release.headers);
    StartTransfer(t);
    DriveTransfer(t);

    long code = 0;
    curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    release.Now();
    const THTTPEnd end = EndOf(t);
    RemoveUnfinishedBody(t, end);
    if (!*t.alive)
        throw EAbort("HTTP transfer ended: its component went away");
    Report(t, end, code, urlText);
}
