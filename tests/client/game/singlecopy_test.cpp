// The real programs as separate processes in a program folder of their own: one copy of the
// client per folder (a second start says so and touches nothing), the leftovers of a copy that
// was killed go at the next start, and output to a closed pipe ends neither program.
#include "game/singlecopy.h"

#include "core/application.h"
#include "os/folderlock.h"

#include "tempdir.h"
#include "waitfor.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Waits in real time for something another process does (no event of ours brings it).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// One program started in a folder, ended (killed) with the test at the latest.
class Process {
public:
    // output: the descriptor that gets the program's standard output and error (-1: none).
    Process(const String& program, const String& folder, const String& home, int output,
        const std::vector<String>& extraEnv = {})
    {
        std::vector<String> env;
        for (char** e = environ; *e; ++e) {
            const String v = *e;
            if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
                env.push_back(v);
        }
        // Its key file under a home of the test's own.
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp, argv;
        for (String& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        String exe = program;
        argv.push_back(exe.data());
        argv.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            // The program meets signals as a shell starts it, whatever this test process does.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            const int out = output >= 0 ? output : devnull;
            if (::chdir(folder.c_str()) != 0 || ::dup2(devnull, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
                _exit(127);
            ::execve(exe.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        ::close(devnull);
    }
    ~Process() { Kill(); }
    pid_t Pid() const { return pid_; }
    bool Ended()
    {
        if (!ended_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return ended_ || pid_ <= 0;
    }
    int Status() const { return status_; }
    void Kill()
    {
        if (Ended())
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
    }
    String HowItEnded() const
    {
        if (WIFSIGNALED(status_))
            return "killed by signal " + IntToStr(WTERMSIG(status_));
        return "exit status " + IntToStr(WEXITSTATUS(status_));
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

String SourceData()
{
    return PL_DATA_DIR;
}

void WriteFile(const String& path, const String& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

String ReadFile(const String& path)
{
    std::ifstream in(path, std::ios::binary);
    return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every entry under folder with its kind, size, time and bytes: what "touching nothing" keeps.
std::map<String, String> Snapshot(const String& folder)
{
    std::map<String, String> m;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        String what = IntToStr(st.st_mode) + " " + IntToStr(st.st_size) + " " + IntToStr(st.st_mtim.tv_sec) +
                      "." + IntToStr(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode))
            what += " " + IntToStr(int64_t(std::hash<String>()(ReadFile(e.path().string()))));
        m[fs::relative(e.path(), folder).string()] = what;
    }
    return m;
}

const char* const kLeftovers[] = {"defaults.cfg.tmp", "default.rtf.tmp", "cset2.exe.tmp", "BSET12.EXE.TMP",
    "aset1.exe.tmp", "pat07.tmp", "Logo.TMP", "sounds/pat07.tmp", "kavotmp.exe.part"};
// Names that look alike but are no temporary of the client's.
const char* const kKeepers[] = {"notes.tmp.bak", "a.b.tmp", "keep.txt", "cset.exe.tmp", "xset2.exe.tmp",
    "kavotmp.exe", "cset21.exe", "sounds/welcome.wav"};

class SingleCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.File("program folder");
        home = dir.File("home");
        fs::create_directories(folder);
        fs::create_directories(home);
        for (const auto& e : fs::directory_iterator(SourceData()))
            if (e.path().filename() != "host")
                fs::copy(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::recursive);
        // The programs themselves, so that this folder is their program folder.
        for (const char* program : {PL_CLIENT_PROGRAM, PL_UPDATER_PROGRAM}) {
            fs::copy_file(program, fs::path(folder) / fs::path(program).filename());
        }
        client = folder + "/plwin32";
        updater = folder + "/plupdate";
        // Nothing listens there: the client waits at its login dialog.
        WriteFile(folder + "/plwin32.ini", "LoginServer=127.0.0.1:9\n");
        App().ClearMessages();
    }
    void PlantLeftovers()
    {
        for (const char* name : kLeftovers)
            WriteFile(folder + "/" + name, String(name) == "cset2.exe.tmp" ? String(49152, 'x') : String("cut"));
    }
    bool LeftoversGone() const
    {
        for (const char* name : kLeftovers)
            if (fs::exists(fs::symlink_status(folder + "/" + name)))
                return false;
        return true;
    }
    void ExpectKeepersKept() const
    {
        for (const char* name : kKeepers)
            EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
        EXPECT_TRUE(fs::is_directory(folder + "/x.tmp"));
    }
    ScopedTempDir dir;
    String folder, home, client, updater;
};
}

TEST_F(SingleCopy, SecondStartInTheSameFolderSaysSoAndTouchesNothing)
{
    PlantLeftovers();
    for (const char* name : kKeepers)
        if (!fs::exists(folder + "/" + name))
            WriteFile(folder + "/" + name, "keep");
    fs::create_directories(folder + "/x.tmp");
    const String settings = "UN:amy#WS:127.0.0.1:9#AL:#DM:#SO:FALSE#V0:#V1:#V2:0#V3:#V4:0#V5:#V6:TRUE#V7:#V8:#V9:#\r\n";
    WriteFile(folder + "/defaults.cfg", settings);

    // The first copy takes the folder and clears what a killed copy left.
    Process first(client, folder, home, -1);
    ASSERT_TRUE(WaitUntil([&] { return FolderLockHeld(folder, kClientLockFile) || first.Ended(); }));
    ASSERT_FALSE(first.Ended()) << first.HowItEnded();
    ASSERT_TRUE(WaitUntil([&] { return LeftoversGone(); }));
    ExpectKeepersKept();

    // Its own transfers and saves under way, as far as anyone can see.
    PlantLeftovers();
    const auto before = Snapshot(folder);

    // The second start: one box, and the folder exactly as it was.
    std::unique_ptr<FolderLock> lock;
    EXPECT_FALSE(ClaimProgramFolder(folder, lock));
    EXPECT_FALSE(lock);
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_NE(App().Messages()[0].Text.find("already running"), String::npos);
    EXPECT_NE(App().Messages()[0].Text.find(folder), String::npos);
    EXPECT_EQ(App().Messages()[0].Caption, App().Title);
    EXPECT_EQ(Snapshot(folder), before);

    // Another program folder is another player's ("scripts/run.sh --two"): it starts.
    const String other = dir.File("second program folder");
    fs::create_directories(other);
    std::unique_ptr<FolderLock> otherLock;
    EXPECT_TRUE(ClaimProgramFolder(other, otherLock));
    EXPECT_EQ(App().Messages().size(), 1u);

    // The first plays on, its settings whole.
    EXPECT_FALSE(first.Ended());
    EXPECT_EQ(ReadFile(folder + "/defaults.cfg"), settings);

    // Killed: the system lets go of the folder, and the next start takes it and clears up.
    first.Kill();
    ASSERT_TRUE(WaitUntil([&] { return !FolderLockHeld(folder, kClientLockFile); }));
    EXPECT_TRUE(ClaimProgramFolder(folder, lock));
    EXPECT_TRUE(LeftoversGone());
    ExpectKeepersKept();
    EXPECT_EQ(ReadFile(folder + "/defaults.cfg"), settings);
    EXPECT_TRUE(FolderLockHeld(folder, kClientLockFile));
}

// The update's part file belongs to an updater while one runs in the folder.
TEST_F(SingleCopy, UpdatePartFileStaysWhileTheUpdaterRuns)
{
    Process update(updater, folder, home, -1);
    ASSERT_TRUE(WaitUntil([&] { return FolderLockHeld(folder, kUpdaterLockFile) || update.Ended(); }));
    ASSERT_FALSE(update.Ended()) << update.HowItEnded();
    PlantLeftovers();
    const auto removed = RemoveLeftoverTemporaries(folder);
    EXPECT_EQ(removed.size(), std::size(kLeftovers) - 1);
    EXPECT_TRUE(fs::exists(folder + "/kavotmp.exe.part"));
    update.Kill();
    ASSERT_TRUE(WaitUntil([&] { return !FolderLockHeld(folder, kUpdaterLockFile); }));
    RemoveLeftoverTemporaries(folder);
    EXPECT_FALSE(fs::exists(folder + "/kavotmp.exe.part"));
}

// "./plwin32 2>&1 | true": every line either program writes goes to a pipe that nobody reads.
// The programs are told to write their toolkit's debug lines from the start, so they write to
// it before they take their folder.
TEST_F(SingleCopy, ClosedOutputPipeEndsNeitherProgram)
{
    struct Case {
        const char* name;
        String program;
        const char* lockFile;
    } cases[] = {
        {"client", client, kClientLockFile},
        {"updater", updater, kUpdaterLockFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        ::close(fds[0]);
        Process p(c.program, folder, home, fds[1], {"QT_LOGGING_RULES=*.debug=true", "QT_FORCE_STDERR_LOGGING=1"});
        ::close(fds[1]);
        ASSERT_TRUE(WaitUntil([&] { return FolderLockHeld(folder, c.lockFile) || p.Ended(); }));
        ASSERT_FALSE(p.Ended()) << p.HowItEnded();
        // And it goes on ignoring it.
        const String status = ReadFile("/proc/" + IntToStr(p.Pid()) + "/status");
        const size_t at = status.find("SigIgn:");
        ASSERT_NE(at, String::npos);
        const unsigned long long ignored = std::stoull(status.substr(at + 7), nullptr, 16);
        EXPECT_TRUE(ignored & (1ull << (SIGPIPE - 1)));
        p.Kill();
        EXPECT_TRUE(WaitUntil([&] { return !FolderLockHeld(folder, c.lockFile); }));
    }
}

// A lock file that is no file: a link that leads nowhere or to a file of the player's. The
// client replaces the link by a lock file of its own (what the link named is neither made nor
// touched) and holds the folder; a second start then says so as ever.
TEST_F(SingleCopy, ALockThatIsALinkIsReplacedAndASecondStartStillSaysSo)
{
    const String lockPath = folder + "/" + kClientLockFile;
    const String players = dir.File("player's diary.txt");
    struct Case {
        const char* what;
        String target;
    };
    const Case cases[] = {
        {"dangling", dir.File("elsewhere/gone.lock")},
        {"to the player's file", players},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App().ClearMessages();
        WriteFile(players, "dear diary");
        fs::remove(lockPath);
        fs::create_symlink(c.target, lockPath);
        PlantLeftovers();

        Process first(client, folder, home, -1);
        ASSERT_TRUE(WaitUntil([&] { return FolderLockHeld(folder, kClientLockFile) || first.Ended(); }));
        ASSERT_FALSE(first.Ended()) << first.HowItEnded();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockPath)));
        ASSERT_TRUE(WaitUntil([&] { return LeftoversGone(); }));

        std::unique_ptr<FolderLock> lock;
        EXPECT_FALSE(ClaimProgramFolder(folder, lock));
        ASSERT_EQ(App().Messages().size(), 1u);
        EXPECT_NE(App().Messages()[0].Text.find("already running"), String::npos);
        EXPECT_FALSE(first.Ended());

        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("elsewhere"))));
        EXPECT_EQ(ReadFile(players), "dear diary");
        first.Kill();
    }
}

// A lock that cannot be taken at all (a folder of the lock's name with the player's files in
// it): the player is told once, in words that say what it means, and the client runs on; the
// temporaries stay, as another copy may be using them, and so does the folder in the way.
TEST_F(SingleCopy, WhereNoLockCanBeTakenThePlayerIsToldOnceAndTheStartGoesOn)
{
    WriteFile(folder + "/" + kClientLockFile + "/mine.txt", "keep");
    PlantLeftovers();
    std::unique_ptr<FolderLock> lock;
    EXPECT_TRUE(ClaimProgramFolder(folder, lock));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->Outcome(), FolderLock::Unavailable);
    ASSERT_EQ(App().Messages().size(), 1u);
    const String text = App().Messages()[0].Text;
    EXPECT_EQ(App().Messages()[0].Caption, App().Title);
    for (const String& piece : {String("plwin32.lock"), folder, String("a folder of that name that holds files is in the way"),
             String("A second copy started from this folder cannot be kept out while this one runs; this one runs on.")})
        EXPECT_NE(text.find(piece), String::npos) << piece << " in: " << text;
    for (const char* name : kLeftovers)
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_EQ(ReadFile(folder + "/" + kClientLockFile + "/mine.txt"), "keep");
}
