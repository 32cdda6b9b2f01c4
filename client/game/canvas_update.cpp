// The update branch of Connect: with the login server's "UPGRADE" the client asks the player,
// starts the updater beside it and ends; no game-host login is sent.
#include "canvas.h"

#include "updatecommand.h"

#include "core/application.h"
#include "os/shell.h"

namespace {
const char* const kRefusedPrefix = "Unable to start the update: ";
}

void TForm1::LaunchUpdate()
{
    // The updater is missing; the fetcher is asked for it and the player is not.
    if (!FileExists(kUpdaterProgram)) {
        EnsureFile(kUpdaterProgram);
        return;
    }
    // The address is handed on whole or not at all.
    const String updateUrl = DownloadUrl + DownloadFile;
    const String refusal = UpdateUrlRefusal(updateUrl);
    if (!refusal.empty()) {
        ShowMessage(kRefusedPrefix + refusal);
        return;
    }
    // The player is asked first; on No the client stays, without a game-host login.
    if (Application->MessageBox(InstructionMessage, Application->Title, mbYesNo) != mrYes)
        return;
    // Three words as three arguments, never one line that something splits again.
    if (!shell::Start(String("./") + kUpdaterProgram, UpdaterArguments(updateUrl))) {
        ShowMessage(String(kRefusedPrefix) + "the updater " + kUpdaterProgram + " could not be started.");
        return;
    }
    Application->Terminate();
}
