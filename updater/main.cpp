// plupdate: fetches one file over HTTP and opens the file named by its third argument.
#include "updater.h"

#include "core/application.h"
#include "core/files.h"
#include "os/folderlock.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv)
{
    // The words as started, before the toolkit takes its own options out of the list.
    std::vector<String> args(argv, argv + argc);
    // Output to a closed pipe fails the write, not the transfer.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication qapp(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    // No title of its own: boxes carry the program's name.
    Application->Title = "plupdate";
    // The body and its part file lie in the working folder: a second updater there would write
    // into the first one's file.
    FolderLock lock(GetCurrentDir(), updater::kLockFile);
    if (lock.Outcome() == FolderLock::InUse) {
        Application->MessageBox("An update is already running in this folder (" + GetCurrentDir() +
                                    "); this copy of the updater ends now.",
            Application->Title, mbOK);
        return 0;
    }
    updater::Form1 = new updater::TForm1(args);
    updater::Form1->Show();
    const int rc = Application->Run();
    delete updater::Form1;
    updater::Form1 = nullptr;
    return rc;
}
