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
    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<TNMHTTP::Transfer*>(user);
        // No C++ error may cross libcurl's frames: whatever goes wrong ends the transfer.
        try {
            return Header(t, data, size * count);
        } catch (const std::exception& e) {
            return t->Broken(e.what());
        } catch (...) {
            return t->Broken("unknown error");
        }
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
                return t->Fail(heRedirectedElsewhere, "it redirects to another server: " + Copy(location, 1, 200));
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
            if (t->fileMode) {
                if (t->file && !t->CloseFile())
                    return 0;
                t->file = std::fopen(t->path.c_str(), "wb");
                if (!t->file) {
                    t->FileFailed();
                    return 0;
                }
                t->fileCreated = true;
            }
            t->Publish();
        }
        return n;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<TNMHTTP::Transfer*>(user);
        try {
            return Write(t, data, size * count);
        } catch (const std::exception& e) {
            return t->Broken(e.what());
        } catch (...) {
            return t->Broken("unknown error");
        }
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

void TNMHTTP::Run(const String& urlText, const String* postData)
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
    const bool urlHasPort = curl->url_get(parsed, CURLUPART_PORT, &portPart, 0) == CURLUE_OK;
    curl->free(portPart);
    curl->url_cleanup(parsed);

    Transfer t;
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
    if (!urlHasPort && Port != 0 && Port != 80) {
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
    const String post = postData ? *postData : String();

    CURL* easy = curl->easy_init();
    if (!easy)
        throw EHTTPError("HTTP error: out of resources");
    t.easy = easy;
    // However this call is left (its own error, or one raised by an event handled in its wait),
    // the transfer is taken off the wire once, its file is closed and the component is free.
    struct Release {
        TNMHTTP* self;
        Transfer& t;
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
        ~Release() { Now(); }
    } release{this, t};
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Each turn of the wait loop reads one buffer; with the default 16 KB a fast transfer spends
    // much of its time turning the loop (and handling events) rather than receiving.
    curl->easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024);
    // The component connects directly, as it always has; proxy variables of the environment
    // must not send the player's login elsewhere.
    curl->easy_setopt(easy, CURLOPT_PROXY, "");
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs));
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TransferAccess::OnHeader);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferAccess::OnWrite);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl->easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (!urlHasPort && Port != 0 && Port != 80)
        curl->easy_setopt(easy, CURLOPT_PORT, static_cast<long>(Port));
    if (postData) {
        curl->easy_setopt(easy, CURLOPT_POST, 1L);
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, post.c_str());
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(post.size()));
        release.headers = curl->slist_append(release.headers, "Content-Type: application/x-www-form-urlencoded");
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, release.headers);
    }

    busy_ = true;
    received_ = 0;
    total_ = 0;
    status_ = 0;
    lastEnd_ = heNone;
    current_ = &t;
    Active().insert(&t);
    curl->multi_add_handle(Hub().multi, easy);

    // The nested loop: the transfer moves on while every other event is handled.
    while (!t.done) {
        Pump();
        if (t.done)
            break;
        curl->multi_poll(Hub().multi, nullptr, 0, 5, nullptr);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    long code = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    release.Now();

    THTTPEnd end = t.end;
    if (end == heNone && t.fault != heNone)
        end = t.fault;
    if (end == heNone) {
        if (t.fileError)
            end = heBodyFileError;
        else if (t.result == CURLE_OK)
            end = heComplete;
        else if (t.result == CURLE_COULDNT_RESOLVE_HOST || t.result == CURLE_COULDNT_RESOLVE_PROXY)
            end = heInvalidHost;
        else if (t.result == CURLE_URL_MALFORMAT || (t.result == CURLE_UNSUPPORTED_PROTOCOL && !t.gotStatus))
            end = heInvalidUrl;
        else if (t.gotStatus)
            end = heCut;   // the reply had begun: short of its length, a cut chunk, a reset
        else
            end = heConnectionFailed;
    }
    // A body that stopped short is no file: what this transfer began to write goes again.
    if (t.fileCreated && end != heComplete) {
        std::error_code ec;
        std::filesystem::remove(t.path, ec);
    }
    if (!*t.alive)
        throw EAbort("HTTP transfer ended: its component went away");
    received_ = t.received;
    total_ = t.total;
    status_ = static_cast<int>(code);
    lastEnd_ = end;

    switch (end) {
    case heComplete:
        break;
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
