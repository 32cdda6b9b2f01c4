// Start-up time of the client (process start until the main window and the login dialog are
// shown, offscreen) against a bare Qt program that creates twelve windows and shows two, measured
// in one run over the same number of processes; prints both medians and their ratio. The client
// starts as installed: in its folder, with the shipped files beside it (the build copies them).
#include "core/application.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
int RunBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 12; ++i)
        windows.push_back(std::make_unique<QWidget>());
    windows[0]->resize(640, 525);
    windows[0]->show();
    windows[1]->show();
    QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    return app.exec();
}

int RunClient(int argc, char** argv)
{
    PrepareClientProcess();   // as ClientStartup does
    QApplication app(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    CreateClientWindows();
    QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    int rc = app.exec();
    // A start-up that met a missing or broken file timed an error path, not the real one.
    bool real = App().Messages().empty() && HasText(1300) && !Form1->adspace1->Picture.Empty();
    for (const MessageRecord& m : App().Messages())
        std::fprintf(stderr, "client start-up showed a box: %s\n", m.Text.c_str());
    DestroyClientWindows();
    return real ? rc : 3;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeChild(const QString& self, const char* mode)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    // Started in its folder, as installed: the language file is read from the working directory.
    p.setWorkingDirectory(QCoreApplication::applicationDirPath());
    p.start(self, {QString::fromLatin1(mode)});
    p.waitForFinished(60000);
    double ms = double(t.nsecsElapsed()) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        std::fprintf(stderr, "%s did not start cleanly (exit %d); are the shipped files beside the benchmark?\n",
                     mode, p.exitCode());
        std::exit(1);
    }
    return ms;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return RunBare(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> bare, client;
    for (int i = 0; i < runs; ++i) {   // interleaved, so both see the same machine
        bare.push_back(TimeChild(self, "--bare"));
        client.push_back(TimeChild(self, "--client"));
    }
    double b = Median(bare), c = Median(client);
    std::printf("start-up until both windows are shown, median of %d runs\n", runs);
    std::printf("  bare Qt, twelve windows: %8.1f ms\n", b);
    std::printf("  client:                  %8.1f ms\n", c);
    std::printf("  ratio client / bare:     %8.2f\n", c / b);
    return 0;
}
