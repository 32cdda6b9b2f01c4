// The folder lock over a real folder: whatever stands under the lock file's name, a lock is
// taken on a regular file made there or no lock at all, never through a link; and two
// processes that take it at the same moment over a dangling link end with one holder.
#include "os/folderlock.h"

#include "tempdir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr const char* kName = "prog.lock";

bool IsRegular(const String& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A socket file bound at path (and closed again: the file stays).
void MakeSocketFile(const String& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}
}

// Each kind of entry under the lock's name: replaced by a regular lock file, which this process
// then holds against a second taker, or, where that would lose what the player keeps there, no
// lock and the reason. Nothing a link names is made, opened for writing or changed.
TEST(FolderLock, WhateverStandsUnderItsNameALockIsTakenOnARegularFileOrNotAtAll)
{
    ScopedTempDir dir;
    // Relative, so a socket's path stays short.
    const String folder = "f";
    const String path = folder + "/" + kName;
    const String players = dir.File("player's notes.txt");
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool held;
        const char* reason;   // a piece of Reason() when nothing is held
    };
    const Case cases[] = {
        {"nothing", [] {}, true, ""},
        {"an empty lock file", [&] { dir.Write(path, ""); }, true, ""},
        {"a lock file that only its owner may read", [&] {
             dir.Write(path, "");
             ::chmod(path.c_str(), 0400);
         }, true, ""},
        {"a dangling link", [&] { fs::create_symlink(dir.File("gone/nowhere.lock"), path); }, true, ""},
        {"a link to the player's file", [&] { fs::create_symlink(players, path); }, true, ""},
        {"a link to a folder", [&] { fs::create_symlink(dir.Path(), path); }, true, ""},
        {"a link to itself", [&] { fs::create_symlink(kName, path); }, true, ""},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, true, ""},
        {"a socket", [&] { MakeSocketFile(path); }, true, ""},
        {"an empty folder", [&] { fs::create_directory(path); }, true, ""},
        {"a folder with a file in it", [&] { dir.Write(path + "/mine.txt", "keep"); }, false,
            "a folder of that name that holds files is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        dir.Write("player's notes.txt", "the player's own");
        ::chmod(players.c_str(), 0644);
        c.plant();
        {
            FolderLock lock(folder, kName);
            EXPECT_EQ(lock.Outcome(), c.held ? FolderLock::Held : FolderLock::Unavailable) << lock.Reason();
            if (c.held) {
                EXPECT_TRUE(lock.Reason().empty()) << lock.Reason();
                EXPECT_TRUE(IsRegular(path));
                EXPECT_TRUE(FolderLockHeld(folder, kName));
                // Another open of the same file: another copy.
                FolderLock second(folder, kName);
                EXPECT_EQ(second.Outcome(), FolderLock::InUse);
            } else {
                EXPECT_NE(lock.Reason().find(c.reason), String::npos) << lock.Reason();
                EXPECT_FALSE(FolderLockHeld(folder, kName));
                EXPECT_EQ(dir.Read(path + "/mine.txt"), "keep");
            }
        }
        // Let go with the object.
        EXPECT_FALSE(FolderLockHeld(folder, kName));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("gone"))));
        EXPECT_EQ(dir.Read("player's notes.txt"), "the player's own");
        EXPECT_EQ(fs::status(players).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
    // A folder that is not there takes no lock, and says why.
    FolderLock none("no such folder", kName);
    EXPECT_EQ(none.Outcome(), FolderLock::Unavailable);
    EXPECT_NE(none.Reason().find("No such file or directory"), String::npos) << none.Reason();
}

// Two processes that find a dangling link under the lock's name at the same moment: exactly one
// holds the folder, every time, and what the link named is never made.
TEST(FolderLock, TwoTakersAtTheSameMomentOverADanglingLinkEndWithOneHolder)
{
    ScopedTempDir dir;
    const String folder = dir.File("f");
    const String path = folder + "/" + kName;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_symlink(dir.File("target.lock"), path);
        int start[2], done[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(done), 0);
        pid_t pids[2];
        for (pid_t& pid : pids) {
            pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // Wait for the word, take the lock, say how it went and hold it until the
                // parent has heard from both.
                char go;
                ::close(start[1]);
                if (::read(start[0], &go, 1) != 1)
                    _exit(9);
                int code;
                {
                    FolderLock lock(folder, kName);
                    code = lock.Outcome() == FolderLock::Held ? 1 : lock.Outcome() == FolderLock::InUse ? 2 : 3;
                    const char c = static_cast<char>('0' + code);
                    if (::write(done[1], &c, 1) != 1)
                        _exit(9);
                    ::close(start[0]);
                    // Held until the parent kills it.
                    ::pause();
                }
                _exit(code);
            }
        }
        ::close(start[0]);
        ::close(done[1]);
        // Both go at once.
        ASSERT_EQ(::write(start[1], "gg", 2), 2);
        ::close(start[1]);
        String outcomes;
        char c;
        while (outcomes.size() < 2 && ::read(done[0], &c, 1) == 1)
            outcomes += c;
        ::close(done[0]);
        std::sort(outcomes.begin(), outcomes.end());
        EXPECT_EQ(outcomes, "12") << "1 held, 2 in use, 3 no lock";
        EXPECT_TRUE(IsRegular(path));
        EXPECT_TRUE(FolderLockHeld(folder, kName));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("target.lock"))));
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        EXPECT_FALSE(FolderLockHeld(folder, kName));
    }
}
