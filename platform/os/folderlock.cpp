#include "folderlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
String LockPath(const String& folder, const String& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Not through a link, and never handed on to a program this one starts.
int OpenLockFile(const String& path, bool create)
{
    int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
    // A lock file of another account (or a folder this one may not write) still takes a lock.
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return fd;
}

int LockWithoutWaiting(int fd, int how)
{
    int rc;
    do
        rc = ::flock(fd, how | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc;
}
}

FolderLock::FolderLock(const String& folder, const String& name)
{
    fd_ = OpenLockFile(LockPath(folder, name), true);
    if (fd_ < 0)
        return;
    if (LockWithoutWaiting(fd_, LOCK_EX) == 0) {
        state_ = Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? InUse : Unavailable;
    ::close(fd_);
    fd_ = -1;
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
    // A shared lock is refused only while someone holds the folder.
    const bool held = LockWithoutWaiting(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
