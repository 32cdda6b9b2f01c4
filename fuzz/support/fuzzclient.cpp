/*
 * Sets up the client's windows for fuzz targets: StartFuzzClient creates the application on the
 * offscreen platform, runs the optional hook, fills a temporary folder with a short sound file and
 * the listed pictures copied from the source tree's data folder, makes that folder the program
 * folder, answers every box with Ok and creates the windows. LLVMFuzzerInitialize first rewrites
 * relative file and folder names on the command line into absolute names against the folder the
 * run started in.
 */
#include "fuzzclient.h"

#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/startup.h"
#include "os/dataprotect.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {
// The options of libFuzzer whose value names a file or a folder.
constexpr std::string_view kPathOptions[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
    "-seed_inputs=", "-merge_control_file=", "-features_dir=", "-data_flow_trace=", "-stop_file=",
    "-mutation_graph_file="};

// Empty names and names starting with '/' stay as they are; others are joined to the current
// folder, so "corpus" run from /tmp/run becomes /tmp/run/corpus.
std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return (std::filesystem::current_path() / path).string();
}

// A list of seed inputs is comma-separated, or "@" and the file that lists them.
std::string AbsoluteList(const std::string& list)
{
    if (!list.empty() && list[0] == '@')
        return "@" + Absolute(list.substr(1));
    // Each comma-separated item is made absolute on its own: "a,b" becomes "/cwd/a,/cwd/b", and an
    // empty item between two commas stays empty.
    std::string out;
    size_t p = 0;
    while (true) {
        const size_t comma = list.find(',', p);
        out += Absolute(list.substr(p, comma == std::string::npos ? std::string::npos : comma - p));
        if (comma == std::string::npos)
            return out;
        out += ',';
        p = comma + 1;
    }
}

void WriteFile(QTemporaryDir& folder, const std::string& name, const std::string& body)
{
    // Creates the parent folders first: for "sounds/null.wav" this makes "sounds".
    QDir(folder.path()).mkpath(QString::fromStdString(name).section('/', 0, -2));
    std::ofstream(folder.filePath(QString::fromStdString(name)).toStdString(), std::ios::binary) << body;
}
}  // namespace

QTemporaryDir& StartFuzzClient(const char* programName, std::initializer_list<const char*> pictures,
    const std::function<void()>& beforeWindows)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    // These are static because QApplication keeps references to argc and argv for as long as it
    // exists.
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
    if (beforeWindows)
        beforeWindows();
    auto* folder = new QTemporaryDir;
    WriteFile(*folder, "sounds/null.wav", "RIFF");
    const std::string data = std::string(PL_SOURCE_ROOT) + "/data/";
    for (const char* picture : pictures) {
        std::ifstream in(data + picture, std::ios::binary);
        WriteFile(*folder, picture, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    SetProgramFolder(folder->path().toStdString());
    dataprotect::SetKeyFile(folder->filePath("user.key").toStdString());
    // Every box gets Ok at once, so no box blocks a run.
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    CreateClientWindows();
    return *folder;
}

void AbsoluteFuzzArguments(int argc, char** argv)
{
    // A deque keeps its elements in place as it grows, so argv pointers set earlier stay valid.
    static std::deque<std::string> kept;   // argv points into these for the rest of the run
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string changed = arg;
        if (arg.empty())
            continue;
        // Arguments without a leading '-' are corpus folders or files.
        if (arg[0] != '-') {
            changed = Absolute(arg);
        } else {
            for (std::string_view option : kPathOptions)
                if (arg.compare(0, option.size(), option) == 0) {
                    const std::string value = arg.substr(option.size());
                    changed = std::string(option) +
                        (option == "-seed_inputs=" ? AbsoluteList(value) : Absolute(value));
                    break;
                }
        }
        // Only changed arguments are replaced; the others keep pointing at the original strings.
        if (changed != arg) {
            kept.push_back(changed);
            argv[i] = kept.back().data();
        }
    }
}

// Every target that starts the client's windows gets this from here: libFuzzer reads the corpus
// files and writes new inputs and crashes after the client has changed to its program folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (argc && argv)
        AbsoluteFuzzArguments(*argc, *argv);
    return 0;
}
