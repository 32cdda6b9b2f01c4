#pragma once
// One copy of the client per program folder, and the temporary files that an earlier copy left
// behind when it was killed or crashed in the middle of a transfer or a save.
#include "core/sysutils.h"

#include <memory>
#include <vector>

class FolderLock;

// The client's lock file in its program folder.
constexpr const char* kClientLockFile = "plwin32.lock";
// The updater's, which it holds while it runs (updater/updater.h names the same file).
constexpr const char* kUpdaterLockFile = "plupdate.lock";
// What the updater receives the update into before it is whole.
constexpr const char* kUpdatePartSuffix = ".part";

// Takes the program folder for this run. When another copy of the client holds it, says so in a
// box and returns false, having touched nothing there; the caller then ends. When no lock can
// be taken there at all, says so in a box and returns true, leaving the folder's files alone.
// Otherwise removes the leftovers (below) and returns true; lock then holds the folder until it
// is freed.
bool ClaimProgramFolder(const String& folder, std::unique_ptr<FolderLock>& lock);

// The client's own temporary files in folder that no transfer or save of this run can own yet:
// the settings and news temporaries, received sound-set packages, pictures and sounds (the
// fetcher's "name.tmp" in the folder and in "sounds"), and the update's part file unless an
// updater runs there. Returns the names removed, relative to folder.
std::vector<String> RemoveLeftoverTemporaries(const String& folder);
