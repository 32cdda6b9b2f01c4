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
        Unavailable,   // no lock file can be made or opened there (a folder nobody may write)
    };
    // Takes the lock of name in folder without waiting. The lock file is made when missing;
    // one that is there is opened as it stands, never written.
    FolderLock(const String& folder, const String& name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State Outcome() const { return state_; }

private:
    int fd_ = -1;
    State state_ = Unavailable;
};

// Whether some process holds the lock of name in folder now. Makes nothing: with no lock file
// there, no one holds it.
bool FolderLockHeld(const String& folder, const String& name);
