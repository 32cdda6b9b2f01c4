#include "startup.h"

#include "core/application.h"
#include "core/files.h"

#include <QApplication>

int ClientStartup(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    Application->Title = "KAVO Bingo";
    return Application->Run();
}
