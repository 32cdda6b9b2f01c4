#pragma once
// One copy of a program per folder: a lock (flock) on a small lock file in the folder, held as
// long as its object lives. The system lets go of it when the process ends, however it ends
// (a kill, a crash), so a lock is never left behind.
#include "core/sysutils.h"

class FolderLock {
public:
    enum State {
        Held,          // this process holds the folder
        InUse,         // another process holds it
        Unavailable,   // no lock file can be made or opened there (Reason says why)
    };
    // Takes the lock of name in folder without waiting. The lock file is made when missing;
    // a regular file that is there is opened as it stands, never written. Anything else of
    // that name (a link, dangling or not, a pipe, a socket, a device, an empty folder) is
    // replaced by a new lock file: the link goes, never its target. A folder that holds
    // anything stays, and no lock is taken.
    FolderLock(const String& folder, const String& name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State Outcome() const { return state_; }
    // Why no lock could be taken, in words for the player; empty unless Unavailable.
    const String& Reason() const { return reason_; }

private:
    bool Replace(const String& folder, const String& path);
    int fd_ = -1;
    State state_ = Unavailable;
    String reason_;
};

// Whether some process holds the lock of name in folder now. Makes nothing: with no lock file
// there (or something else than a file of that name), no one holds it.
bool FolderLockHeld(const String& folder, const String& name);
