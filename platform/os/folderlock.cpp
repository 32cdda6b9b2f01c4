#include "folderlock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Tries at taking a lock file that others replace or remove under us; a real folder needs one
// or two.
constexpr int kLockAttempts = 8;
// How long a replacement waits for another copy's replacement in the same folder (each such
// replacement takes a few system calls).
constexpr int kFolderGuardWaitMs = 2000;
constexpr int kFolderGuardStepMs = 10;

String LockPath(const String& folder, const String& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

String SystemWords(int error) { return std::strerror(error); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Not through a link, not waiting on a pipe, never a terminal of this process, and never
// handed on to a program this one starts. The caller checks that it opened a regular file.
int OpenLockFile(const String& path, bool create)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644) : -1;
    // A lock file of another account (or a folder this one may not write) still takes a lock.
    if (fd < 0 && (!create || errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int why = create ? errno : 0;
        fd = ::open(path.c_str(), O_RDONLY | flags);
        // With no file to open, what kept it from being made is the reason.
        if (fd < 0 && errno == ENOENT && why != 0)
            errno = why;
    }
    return fd;
}

bool IsRegularFile(int fd, struct stat& st) { return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode); }

int LockWithoutWaiting(int fd, int how)
{
    int rc;
    do
        rc = ::flock(fd, how | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// The folder itself, locked while something of the lock file's name is replaced: two copies
// that find the same odd entry at the same moment replace it one after the other, and the
// second finds the first one's lock file and leaves it be.
class FolderGuard {
public:
    explicit FolderGuard(const String& folder)
    {
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        for (int waited = 0;; waited += kFolderGuardStepMs) {
            if (LockWithoutWaiting(fd_, LOCK_EX) == 0)
                return;
            error_ = errno;
            if (error_ != EWOULDBLOCK || waited >= kFolderGuardWaitMs)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kFolderGuardStepMs));
        }
        ::close(fd_);
        fd_ = -1;
    }
    ~FolderGuard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    bool Held() const { return fd_ >= 0; }
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};
}

// Makes room for a regular lock file where something else has the name. Only what the folder
// guard finds odd is removed, so a lock file that another copy made (and may hold) stays.
bool FolderLock::Replace(const String& folder, const String& path)
{
    FolderGuard guard(folder);
    if (!guard.Held()) {
        reason_ = guard.Error() == EWOULDBLOCK ? String("the folder stays locked by another program")
                                               : "the folder cannot be opened (" + SystemWords(guard.Error()) + ")";
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        reason_ = "the lock file cannot be read (" + SystemWords(errno) + ")";
        return false;
    }
    if (S_ISREG(st.st_mode))
        return true;
    if (S_ISDIR(st.st_mode)) {
        // An empty folder holds nothing to lose; one with anything in it is the player's.
        if (::rmdir(path.c_str()) == 0)
            return true;
        reason_ = errno == ENOTEMPTY || errno == EEXIST ? String("a folder of that name that holds files is in the way")
                                                        : "a folder of that name cannot be removed (" + SystemWords(errno) + ")";
        return false;
    }
    // A link (the link itself, never what it names), a pipe, a socket or a device node.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    reason_ = "what stands under that name is no file and cannot be replaced (" + SystemWords(errno) + ")";
    return false;
}

FolderLock::FolderLock(const String& folder, const String& name)
{
    const String path = LockPath(folder, name);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            if (!Replace(folder, path))
                return;
            continue;
        }
        fd_ = OpenLockFile(path, true);
        if (fd_ < 0) {
            // Something else took the name between the look and the open: look again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue;
            reason_ = "the lock file cannot be made or opened (" + SystemWords(errno) + ")";
            return;
        }
        struct stat opened {};
        if (!IsRegularFile(fd_, opened)) {
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        if (LockWithoutWaiting(fd_, LOCK_EX) != 0) {
            const int why = errno;
            ::close(fd_);
            fd_ = -1;
            if (why == EWOULDBLOCK) {
                state_ = InUse;
                return;
            }
            reason_ = "the lock file cannot be locked (" + SystemWords(why) + ")";
            return;
        }
        // The lock counts only while the name still leads to the file locked: one removed or
        // replaced since it was opened locks nobody out.
        if (::lstat(path.c_str(), &named) == 0 && SameFile(named, opened)) {
            state_ = Held;
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    reason_ = "the lock file keeps being replaced by another program";
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLockHeld(const String& folder, const String& name)
{
    const int fd = OpenLockFile(LockPath(folder, name), false);
    if (fd < 0)
        return false;
    struct stat st {};
    // A shared lock is refused only while someone holds the folder.
    const bool held = IsRegularFile(fd, st) && LockWithoutWaiting(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
