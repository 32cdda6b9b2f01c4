// The client's own program block, run as plwin32 runs it, telling which fonts the started
// program draws with once its windows are shown, and then ending: the fonts test reads what
// it tells. One line each:
//   dir <folder>              a folder the font configuration of the process reads
//   family <name>             a family the toolkit's font database offers
//   face <asked>=<resolved>   the family a face the forms name resolves to
//   window <resolved>         the family of the main window's status line
#include "core/application.h"
#include "game/canvas.h"
#include "game/startup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>
#include <cstdio>
#include <fontconfig/fontconfig.h>

int main(int argc, char** argv)
{
    // A box would wait for a player who is not there.
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    StartupHooks hooks;
    hooks.WindowsShown = [] {
        QTimer::singleShot(0, qApp, [] {
            if (FcStrList* dirs = FcConfigGetFontDirs(nullptr)) {
                while (FcChar8* d = FcStrListNext(dirs))
                    std::printf("dir %s\n", reinterpret_cast<const char*>(d));
                FcStrListDone(dirs);
            }
            for (const QString& f : QFontDatabase::families())
                std::printf("family %s\n", f.toUtf8().constData());
            for (const char* face : {"Arial", "MS Sans Serif", "sans-serif", "Times New Roman", "No Such Face"})
                std::printf("face %s=%s\n", face, QFontInfo(QFont(face)).family().toUtf8().constData());
            if (Form1)
                std::printf("window %s\n", QFontInfo(Form1->status->Font().ToQFont()).family().toUtf8().constData());
            std::fflush(stdout);
            QApplication::exit(0);
        });
    };
    return ClientStartup(argc, argv, hooks);
}
