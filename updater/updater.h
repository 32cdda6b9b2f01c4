#pragma once
// The updater's one window "Web Update": fetches the URL of argument 1 into the file of
// argument 2 when the player presses "Update Now", shows the progress, and opens the file of
// argument 3 once it has passed the authenticity check; "Cancel" opens that file (checked the
// same way) without fetching. Kept in its own namespace: the client's main window has the same
// class name.
#include "core/clock.h"
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>
#include <vector>

namespace updater {

// Held while the updater runs, in its working folder (the client's program folder): one update
// at a time there, and the client leaves the update's part file alone meanwhile (the client
// names the same file).
constexpr const char* kLockFile = "plupdate.lock";

class TForm1 : public TForm {
public:
    // The program's argument list as it was started (args[0] the program).
    explicit TForm1(std::vector<String> args);
    ~TForm1() override;

    TButton* Button1;
    TButton* Button2;
    TProgressBar* ProgressBar1;
    TLabel* Label1;
    TLabel* Label2;
    TStatusBar* StatusBar1;
    std::unique_ptr<TNMHTTP> AdSocket;
    // Shows the latest progress when blocks come faster than the window is worth repainting.
    std::unique_ptr<TTimer> ShowTimer;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void AdSocketPacketRecvd(TObject* Sender);
    void AdSocketSuccess(TObject* Sender);
    void AdSocketDisconnect(TObject* Sender);

    String UpdateUrl() const { return FUpdateUrl; }
    String BodyFile() const { return FBodyFile; }
    String RunFile() const { return FRunFile; }
    // Certificates that the opened file must be signed under ("TrustStore" of the client's
    // settings file, read from the working directory).
    String TrustStore;
    // Revoked certificates ("RevocationList" of the same file; empty: none are checked).
    String RevocationList;
    // Free space the fetched file must leave on its disk ("DiskReserveMB", 64 unless set).
    int64_t DiskReserveBytes = 0;

    bool Transferring() const { return transferring_; }
    // The authenticity check of a file is running.
    bool Checking() const { return checking_; }
    // The updater has finished: the message loop has been told to end.
    bool Ended() const { return ended_; }
    // Where the body goes until the transfer has ended whole.
    String PartFile() const { return FBodyFile + ".part"; }

private:
    void CreateComponents();
    void EndOfTransfer();
    // Checks and opens the file to run, at the end of a transfer and on "Cancel": true when the
    // file was opened.
    bool OpenRunFile();
    // The authenticity check of one file; a refusal is told on the status line.
    bool Verified(const String& file);
    // Hands the checked RunFile to the desktop; true when it was opened.
    bool OpenChecked();
    void EndUpdater();
    void ShowProgress();

    std::vector<String> args_;
    int64_t lastShownMs_ = -1;
    String FRunFile, FBodyFile, FUpdateUrl;
    bool transferring_ = false;
    bool transferEnded_ = false;   // the component reported the end of the transfer
    bool cancelPressed_ = false;   // "Cancel" during the transfer: end once it is over
    bool closed_ = false;          // the window was closed during the transfer
    bool checking_ = false;        // a file's authenticity check runs (the window goes on)
    bool ended_ = false;
};

extern TForm1* Form1;

}
