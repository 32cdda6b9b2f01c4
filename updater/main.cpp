// plupdate: fetches one file over HTTP and opens the file named by its third argument.
#include "updater.h"

#include "core/application.h"
#include "core/files.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The words as started, before the toolkit takes its own options out of the list.
    std::vector<String> args(argv, argv + argc);
    QApplication qapp(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    // No title of its own: boxes carry the program's name.
    Application->Title = "plupdate";
    updater::Form1 = new updater::TForm1(args);
    updater::Form1->Show();
    const int rc = Application->Run();
    delete updater::Form1;
    updater::Form1 = nullptr;
    return rc;
}
