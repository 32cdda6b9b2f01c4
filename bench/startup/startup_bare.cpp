// The start-up benchmark's anchor: a bare Qt Widgets program that makes twelve windows and shows
// two of them, as the client does, and ends at the first round of its event loop.
#include "marks.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    StartupMark("main");
    QApplication app(argc, argv);
    StartupMark("app");
    QWidget windows[12];
    windows[0].resize(640, 525);
    windows[0].show();
    windows[1].show();
    StartupMark("shown");
    StartupObjects();
    QTimer::singleShot(0, &app, [] {
        StartupMark("loop");
        QApplication::quit();
    });
    return app.exec();
}
