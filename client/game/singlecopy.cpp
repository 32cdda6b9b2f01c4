/*
 * This code keeps a single copy of the client running per program folder and removes temporaries
 * that an earlier run left behind. ClaimProgramFolder takes a lock file in the folder and leaves
 * it in the caller's pointer. If another copy holds the lock, it tells the player and returns
 * false. If the lock cannot be taken at all, it warns and returns true without cleaning. Otherwise
 * RemoveLeftoverTemporaries sweeps the program folder and any "sounds" folder inside it. It
 * removes received fetches everywhere; only in the program folder does it also remove the settings
 * and news temporaries, received packages and the update part file.
 */
#include "singlecopy.h"

#include "core/application.h"
#include "core/files.h"
#include "dialogs/soundsetform.h"
#include "dialogs/welcome.h"
#include "settings.h"
#include "updatecommand.h"

#include "os/folderlock.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

bool EndsWith(const String& s, const String& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A received sound-set package: "bset", "cset" or "aset", a number, ".exe" and the suffix.
bool IsReceivedPackage(const String& lower)
{
    const String tail = String(".exe") + kPackageTempSuffix;
    // The length check keeps the number non-empty. For example, "bset.exe" followed by the suffix
    // is exactly 4 plus the tail long and is rejected.
    if (lower.size() <= 4 + tail.size() || !EndsWith(lower, tail))
        return false;
    const String kind = lower.substr(0, 4);
    if (kind != "bset" && kind != "cset" && kind != "aset")
        return false;
    const String number = lower.substr(4, lower.size() - 4 - tail.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The fetcher receives "pat07.gif" as "pat07.tmp": a name without a dot of its own and ".tmp".
bool IsReceivedFetch(const String& lower)
{
    // "pat07.tmp" has 9 characters and its only dot is at 5, which is 9 minus 4, so it is
    // accepted. In "a.b.tmp" the first dot is at 1, not 3, so it is rejected.
    return lower.size() > 4 && EndsWith(lower, ".tmp") && lower.find('.') == lower.size() - 4;
}

void RemoveFrom(const String& folder, const String& prefix, bool inProgramFolder, bool updaterRuns,
    std::vector<String>& removed)
{
    // The error-code forms mean an unreadable folder or entry ends or skips the sweep instead of
    // throwing.
    std::error_code ec;
    const String settingsTemp = LowerCase(String(kSettingsFile) + ".tmp");
    const String newsTemp = LowerCase(kNewsTempFile);
    const String updatePart = LowerCase(String(kUpdateBodyFile) + kUpdatePartSuffix);
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        // Only files (or links, which go without their targets): never a folder.
        const fs::file_status st = it->symlink_status(ec);
        if (ec || fs::is_directory(st))
            continue;
        const String name = it->path().filename().string();
        const String lower = LowerCase(name);
        bool ours = IsReceivedFetch(lower);
        // The update part file is left in place while the updater's lock is held.
        if (inProgramFolder)
            ours = ours || lower == settingsTemp || lower == newsTemp || IsReceivedPackage(lower) ||
                   (lower == updatePart && !updaterRuns);
        // A name is listed only when its removal succeeded. Names from the sound folder carry its
        // prefix, for example "Sounds/pat07.tmp".
        if (ours && fs::remove(it->path(), ec))
            removed.push_back(prefix + name);
    }
}
}

std::vector<String> RemoveLeftoverTemporaries(const String& folder)
{
    std::vector<String> removed;
    // The updater's lock is read once, before either folder is swept.
    const bool updaterRuns = FolderLockHeld(folder, kUpdaterLockFile);
    RemoveFrom(folder, String(), true, updaterRuns, removed);
    // The sound folder, whatever the case of its name.
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const String name = it->path().filename().string();
        // Only a real folder is swept. A link named "sounds" is not followed.
        if (LowerCase(name) == "sounds" && it->is_directory(ec) && !it->is_symlink(ec))
            RemoveFrom(it->path().string(), name + "/", false, updaterRuns, removed);
    }
    return removed;
}

bool ClaimProgramFolder(const String& folder, std::unique_ptr<FolderLock>& lock)
{
    lock = std::make_unique<FolderLock>(folder, kClientLockFile);
    if (lock->Outcome() == FolderLock::InUse) {
        // The lock is dropped so that a copy that ends here holds nothing.
        lock.reset();
        Application->MessageBox("KAVO Bingo is already running from this program folder (" + folder +
                                    "). Only one copy can run from a folder at a time; this one ends now.",
            Application->Title, mbOK);
        return false;
    }
    if (lock->Outcome() == FolderLock::Unavailable) {
        // The player may go on, knowing that nothing keeps a second copy out. Another copy may
        // be running here unseen, so its temporaries stay.
        Application->MessageBox("KAVO Bingo cannot take its lock file " + String(kClientLockFile) +
                                    " in this program folder (" + folder + "): " + lock->Reason() +
                                    ". A second copy started from this folder cannot be kept out "
                                    "while this one runs; this one runs on.",
            Application->Title, mbOK);
        return true;
    }
    RemoveLeftoverTemporaries(folder);
    return true;
}
