#include "fuzzclient.h"

#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/startup.h"
#include "os/dataprotect.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>

namespace {
void WriteFile(QTemporaryDir& folder, const std::string& name, const std::string& body)
{
    QDir(folder.path()).mkpath(QString::fromStdString(name).section('/', 0, -2));
    std::ofstream(folder.filePath(QString::fromStdString(name)).toStdString(), std::ios::binary) << body;
}
}  // namespace

QTemporaryDir& StartFuzzClient(const char* programName, std::initializer_list<const char*> pictures,
    const std::function<void()>& beforeWindows)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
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
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    CreateClientWindows();
    return *folder;
}
