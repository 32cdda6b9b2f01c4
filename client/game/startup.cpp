#include "startup.h"

#include "canvas.h"
#include "core/application.h"
#include "core/files.h"
#include "dialogs/dialogs.h"
#include "loginform.h"
#include "os/folderlock.h"
#include "singlecopy.h"
#include "ui/fontset.h"
#include "ui/programstyle.h"

#include <QApplication>
#include <csignal>
#include <memory>

void CreateClientWindows()
{
    UseProgramStyle();
    // The main window first: its creation handler runs before any other window exists.
    Form1 = new TForm1;
    Form1->Created();
    logindialog = new Tlogindialog;
    logindialog->Created();
    CreateDialogWindows();
    // Only these two are marked visible in their forms; the login dialog stays on top.
    Form1->Show();
    logindialog->Show();
    Form1->ShowStartupNotices();
}

void DestroyClientWindows()
{
    DestroyDialogWindows();
    delete logindialog;
    logindialog = nullptr;
    delete Form1;
    Form1 = nullptr;
}

void PrepareClientProcess()
{
    // Output to a closed pipe (a log reader that went away) fails the write, not the program.
    std::signal(SIGPIPE, SIG_IGN);
    UseProgramFontSet();
}

int ClientStartup(int argc, char** argv, const StartupHooks& hooks)
{
    PrepareClientProcess();
    QApplication qapp(argc, argv);
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    Application->Title = "KAVO Bingo";
    // A second copy in the same program folder says so and ends before it touches anything.
    std::unique_ptr<FolderLock> folderLock;
    if (!ClaimProgramFolder(ProgramFolder(), folderLock))
        return 0;
    if (hooks.ApplicationReady)
        hooks.ApplicationReady();
    CreateClientWindows();
    if (hooks.WindowsShown)
        hooks.WindowsShown();
    int rc = Application->Run();
    DestroyClientWindows();
    return rc;
}
