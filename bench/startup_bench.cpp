// Start-up time of the client against a bare Qt Widgets program that makes twelve windows and
// shows two, as whole processes: from the start of the process until it has ended, having shown
// both windows and run the first round of its event loop. Both are separate programs
// (startup_bare, a few lines of Qt; startup_client, plwin32's own program block, linked as
// plwin32 is), started in pairs, one after the other in turns, from a fresh program folder with
// the shipped files; each pair gives one ratio, and the median of the ratios is the figure.
// Prints where each one's time goes: until main (loading its shared libraries and running their
// initialisers), the application object, the windows, the first round of the loop and the end
// of the process. Offscreen, and on the X screen of DISPLAY as well when one is set.
//   startup_bench [pairs, default 21]
// A child that fails, tells no steps or is still running after 20 s stops the benchmark with
// its reason.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {
constexpr int kLimitMs = 20000;
const char* const kSteps[] = {"main", "app", "shown", "loop"};

long long NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The benchmark's own program folder, once made: every way out removes it.
fs::path g_folder;
volatile std::sig_atomic_t g_interrupted = 0;

void RemoveFolder()
{
    if (g_folder.empty())
        return;
    std::error_code ec;
    fs::remove_all(g_folder, ec);
    if (ec)
        std::fprintf(stderr, "startup_bench: could not remove %s: %s\n", g_folder.c_str(), ec.message().c_str());
    g_folder.clear();
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "startup_bench: %s\n", why.c_str());
    RemoveFolder();
    std::exit(1);
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One whole process: its phases in ms (to main, application, windows, loop, end, whole), and
// the processor time it took (user and system), which a machine busy with other work stretches
// far less than the time on the clock.
struct Run {
    double phase[7] = {};
    int objects = 0;
};

Run RunChild(const fs::path& folder, const std::string& program, const std::string& platform)
{
    if (g_interrupted)
        Fail("interrupted");
    const fs::path out = folder / "child.out", err = folder / "child.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=" + platform);
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string path = (folder / program).string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const long long t0 = NowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        Fail(program + " could not be started: " + std::strerror(rc));
    // Waited for with a limit: a child still running after it is a failed run, never an end.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Fail(std::string("cannot watch the child: ") + std::strerror(error));
    }
    pollfd p{pidfd, POLLIN, 0};
    int ready;
    do
        ready = poll(&p, 1, kLimitMs);
    while (ready < 0 && errno == EINTR && !g_interrupted);
    close(pidfd);
    if (g_interrupted) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Fail("interrupted");
    }
    int status = 0;
    rusage usage{};
    if (ready == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        Fail(program + " (" + platform + ") was still running after " + std::to_string(kLimitMs / 1000) +
             " s: a hung start-up\n" + ReadAll(err));
    }
    if (wait4(pid, &status, 0, &usage) != pid)
        Fail(program + ": lost the child");
    const long long end = NowNs();
    if (WIFSIGNALED(status))
        Fail(program + " (" + platform + ") was ended by signal " + std::to_string(WTERMSIG(status)) + "\n" + ReadAll(err));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program + " (" + platform + ") ended with " + std::to_string(WEXITSTATUS(status)) + "\n" + ReadAll(err));

    std::map<std::string, long long> marks;
    Run r;
    r.objects = -1;
    std::istringstream lines(ReadAll(out));
    for (std::string word; lines >> word;) {
        if (word == "mark") {
            std::string name;
            long long ns = 0;
            lines >> name >> ns;
            marks[name] = ns;
        } else if (word == "objects") {
            lines >> r.objects;
        }
    }
    long long last = t0;
    for (int i = 0; i < 4; ++i) {
        auto m = marks.find(kSteps[i]);
        if (m == marks.end() || m->second < last || m->second > end)
            Fail(program + " (" + platform + ") did not tell its step \"" + kSteps[i] + "\"\n" + ReadAll(err));
        r.phase[i] = double(m->second - last) / 1e6;
        last = m->second;
    }
    r.phase[4] = double(end - last) / 1e6;
    r.phase[5] = double(end - t0) / 1e6;
    r.phase[6] = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (r.objects <= 0)
        Fail(program + " did not tell its shared objects");
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string Load()
{
    double l[3] = {};
    if (getloadavg(l, 3) != 3)
        return "unknown";
    char s[64];
    std::snprintf(s, sizeof s, "%.2f %.2f %.2f", l[0], l[1], l[2]);
    return s;
}

// A program folder of its own: both programs and the shipped files, nothing left by a run.
fs::path FreshFolder(const fs::path& self)
{
    std::string name = (fs::temp_directory_path() / "startup_bench.XXXXXX").string();
    if (!mkdtemp(name.data()))
        Fail("no temporary folder");
    const fs::path folder = name;
    g_folder = folder;
    for (const char* program : {"startup_bare", "startup_client"}) {
        if (!fs::exists(self / program))
            Fail(std::string("build ") + program + " first (it belongs beside the benchmark)");
        fs::copy_file(self / program, folder / program);
    }
    const fs::path data = fs::path(PL_SOURCE_ROOT) / "data";
    for (const fs::directory_entry& e : fs::directory_iterator(data))
        if (e.path().filename() != "host")
            fs::copy(e.path(), folder / e.path().filename(), fs::copy_options::recursive);
    return folder;
}

void Measure(const fs::path& folder, const std::string& platform, int pairs)
{
    std::vector<Run> bare, client;
    std::vector<double> ratios, cpuRatios;
    const std::string loadBefore = Load();
    for (int i = -1; i < pairs; ++i) {   // pair -1 warms the caches and is not counted
        // The client reads its settings at start: a run that left some would change the next.
        if (fs::exists(folder / "defaults.cfg"))
            Fail("a settings file appeared in the program folder: the runs would not start alike");
        Run b, c;
        if (i % 2 == 0) {
            b = RunChild(folder, "startup_bare", platform);
            c = RunChild(folder, "startup_client", platform);
        } else {
            c = RunChild(folder, "startup_client", platform);
            b = RunChild(folder, "startup_bare", platform);
        }
        if (i < 0)
            continue;
        bare.push_back(b);
        client.push_back(c);
        ratios.push_back(c.phase[5] / b.phase[5]);
        cpuRatios.push_back(c.phase[6] / b.phase[6]);
    }
    auto column = [](const std::vector<Run>& runs, int phase) {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.phase[phase]);
        return v;
    };
    static const char* const kNames[] = {
        "until main (loading the libraries)", "the application object", "twelve windows, two shown",
        "to the first round of the loop", "the end of the process", "whole process",
        "processor time (user + system)",
    };
    std::printf("start-up on %s, %d pairs (load %s before, %s after): median (best) in ms\n", platform.c_str(), pairs,
        loadBefore.c_str(), Load().c_str());
    std::printf("  %-36s %17s %17s\n", "", "bare Qt program", "client");
    for (int p = 0; p < 7; ++p) {
        const std::vector<double> b = column(bare, p), c = column(client, p);
        std::printf("  %-36s %8.1f (%6.1f) %8.1f (%6.1f)\n", kNames[p], Median(b), Best(b), Median(c), Best(c));
    }
    std::printf("  %-36s %17d %17d\n", "shared objects loaded", bare[0].objects, client[0].objects);
    std::printf("  ratio client / bare, median of the pairs: %.2f (lowest %.2f, highest %.2f)\n", Median(ratios),
        Best(ratios), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  ratio of the processor time, median of the pairs: %.2f (lowest %.2f, highest %.2f)\n",
        Median(cpuRatios), Best(cpuRatios), *std::max_element(cpuRatios.begin(), cpuRatios.end()));
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // An interrupted run removes its folder too: the signal ends the wait for a child, which is
    // then ended itself.
    struct sigaction interrupt {};
    interrupt.sa_handler = [](int) { g_interrupted = 1; };
    sigemptyset(&interrupt.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &interrupt, nullptr);
    try {
        const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
        const fs::path folder = FreshFolder(self);
        // Started in the program folder, as installed: the language file is read from there.
        if (chdir(folder.c_str()) != 0)
            Fail("cannot enter the program folder");
        Measure(folder, "offscreen", pairs);
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            Measure(folder, "xcb", pairs);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    RemoveFolder();
    return 0;
}
