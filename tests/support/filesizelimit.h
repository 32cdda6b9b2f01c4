#pragma once
// A full disk for the length of a scope: no file of this process may grow past the limit, and
// a write past it fails ("File too large") instead of ending the program, as a write to a full
// disk fails. The buffered part of a file then goes only at its flush or close, and is lost
// there, as on a full disk.
#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // False when the limit could not be set (the scope then writes as usual).
    bool Ok() const { return ok_; }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};
