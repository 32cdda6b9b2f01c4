#include "dialogs.h"

#include "about.h"
#include "aliaschg.h"
#include "badcomms.h"
#include "game/mainstate.h"
#include "getannouncer.h"
#include "getbingos.h"
#include "getcaller.h"
#include "gifdown.h"
#include "thanksmsg.h"
#include "welcome.h"
#include "winnersbox.h"

#include "ui/forms.h"

namespace {
template <class T>
void Make(T*& global)
{
    if (!global)
        global = new T();
}

template <class T>
void Free(T*& global)
{
    delete global;
    global = nullptr;
}
}

void CreateDialogWindows()
{
    Make(AboutDialog);
    Make(marketdialog);
    Make(Form2);
    Make(AliasConfirm);
    Make(gifdownload);
    Make(getcset);
    Make(getbings);
    Make(winners);
    Make(getaset);
    Make(Form3);
}

void DestroyDialogWindows()
{
    Free(Form3);
    Free(getaset);
    Free(winners);
    Free(getbings);
    Free(getcset);
    Free(gifdownload);
    Free(AliasConfirm);
    Free(Form2);
    Free(marketdialog);
    Free(AboutDialog);
}

// The main window is both the state and a form; the state alone (as in tests of the rules) has
// no window to stand by.
TForm* MainForm() { return dynamic_cast<TForm*>(MainState); }
