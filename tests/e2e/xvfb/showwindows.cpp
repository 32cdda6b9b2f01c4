// For the end-to-end screenshots of windows that the client only shows on a host's word: the
// client's own windows, created as at start in the folder it is started in (the staged client
// with its plwin32.ini), with one of them brought up as the main window would:
//   showwindows news <address>        the news window fetching and showing <address>
//   showwindows winners <files host>  the winners window filled as from a winners reply, its
//                                     backdrop fetched from <files host> when missing
//   showwindows ball <number>         the main window calling that ball (1 to 75): the big ball,
//                                     and 2.5 seconds later the small one with its labels
// The login dialog is put away so it covers nothing; the program runs until its main window
// is closed or it is ended.
#include "core/application.h"
#include "core/files.h"
#include "dialogs/welcome.h"
#include "dialogs/winnersbox.h"
#include "game/canvas.h"
#include "game/loginform.h"
#include "game/startup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: showwindows news <address> | winners <files host>\n");
        return 2;
    }
    const String what = argv[1], value = argv[2];
    SetProgramFolder(QDir::currentPath().toStdString());
    Application->Title = "KAVO Bingo";
    CreateClientWindows();
    logindialog->Hide();
    if (what == "news") {
        Form1->NewsUrl = value;
        Form2->Show();
    } else if (what == "winners") {
        Form1->FilesHost = value;
        Form1->LoadWinnersPicture("winners.gif");
        Form1->LoadWinnersPicture("winners.gif");
        winners->GameId = "000123";
        winners->WC3->SetCaption("LuckyAnn");
        winners->wc1->SetCaption("BingoBob");
        winners->WC2->SetCaption("Marge");
        winners->WC4->SetCaption("Dotty");
        winners->payout->SetCaption("62.50");
        winners->Show();
    } else if (what == "ball") {
        const int number = std::atoi(value.c_str());
        if (number < 1 || number > 75) {
            std::fprintf(stderr, "a ball is a number from 1 to 75, not %s\n", value.c_str());
            return 2;
        }
        Form1->Show();
        Form1->Panel7->Show();
        Form1->Ani2Panel->Show();
        Form1->ballpanel->Show();
        // Called once the window is up, so that the big ball is seen before the small one.
        QTimer::singleShot(1000, [number] { Form1->ShowBall(number); });
    } else {
        std::fprintf(stderr, "unknown window: %s\n", what.c_str());
        return 2;
    }
    const int rc = Application->Run();
    DestroyClientWindows();
    return rc;
}
