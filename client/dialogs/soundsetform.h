#pragma once
// What the three sound-set windows (caller, shout and announcer sets) have in common: a panel
// with a title, an instruction, the list of sets, a progress bar, a Close button and the HTTP
// component that fetches the list and the chosen package, and the steps they share: asking for
// the list, filling it, fetching a package, checking its signature and opening it. Each window
// adds its own handlers from these steps.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>
#include <vector>

// A sound-set package is received into its name with this added, and renamed once it is checked.
constexpr const char* kPackageTempSuffix = ".tmp";

class TSoundSetForm : public TForm {
public:
    TPanel* Panel1;
    TLabel* Label1;
    TLabel* Label2;
    TListBox* ListBox1;
    TProgressBar* ProgressBar1;
    TButton* CloseButton;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    // What was asked for last: 1 the list, 2 a package, so the next success is its package.
    int FetchStage = 0;
    String SetName;
    // The number of the set whose package was asked for (the n of SetName).
    int ChosenSet = 0;

    // The handlers every sound-set window has; each window fills in its own.
    virtual void FormCreate(TObject* Sender) = 0;
    virtual void FormShow(TObject* Sender) {}
    virtual void ListBox1DblClick(TObject* Sender) {}
    virtual void NMHTTP1Success(TObject* Sender) {}
    virtual void NMHTTP1PacketRecvd(TObject* Sender);
    virtual void NMHTTP1ConnectionFailed(TObject* Sender);
    virtual void NMHTTP1InvalidHost(TObject* Sender);
    virtual void NMHTTP1Failure(TObject* Sender);
    // Clears the mute the main window set before showing the window, then hides it.
    virtual void CloseButtonClick(TObject* Sender);
    // However the window goes (a choice, an error, its Close button or its close box), the
    // sounds the main window muted for it play again.
    void FormHide(TObject* Sender);

protected:
    // Where the window stands and how big it is; the list, bar and button follow its size.
    struct Layout {
        const char* name;
        const char* caption;
        const char* title;
        int clientWidth, clientHeight, left, top;
        TBorderStyle border;
    };
    void CreateSoundSetComponents(const Layout& l);
    // The item chosen in the list for a double click; with none, a beep and a box say so and
    // the result is below 0.
    int ChosenItem();
    // The stored texts are replaced by the language texts base+0 .. base+3.
    void ApplyTexts(int base);

    // The list page on the login server (the main window's WebServer); the GET returns after
    // the reply's handler has run.
    void RequestList(const String& page);
    // Fills the list from the reply text: firstItem (none when empty), then the names of the
    // sets under keyPrefix. The Close button and the list come back whatever the reply held:
    // a bad count is reported, but never leaves the window without a way out.
    void FillList(const String& firstItem, const String& keyPrefix);
    // Offers the package of set n (SetName already set) and, on Yes, fetches it while the
    // component is free. Returns after the package step or an error handler has run; a
    // connection failure or an unresolved host leaves with the component's error.
    void OfferDownload(int n);
    // The package step before the wave files go: true when SetName + ".exe" has arrived and
    // passes the signature check. Otherwise the file is deleted, "File Download Failed" is
    // shown, the Close button and the list come back and the window closes.
    // The package arrives under a name of its own (ReceivedPackage) and replaces the earlier
    // SetName + ".exe" only once it has passed the check; a package that fails leaves the
    // earlier one as it was.
    bool PackageVerified();
    String ReceivedPackage() const;
    // Deletes the files of a list, each without a check.
    static void DeleteEach(const std::vector<String>& files);
    // Hands the package to the desktop to run; it installs the new wave files itself.
    void OpenPackage();
    // The error handlers' behaviour: beep, the message, the mute cleared, the window hidden.
    void TransferFailed(const String& message);
    void RestoreControls();
    // A confirmation with Yes and No; true for Yes.
    static bool Confirm(const String& question);

private:
    bool checking_ = false;   // a package's signature check runs
};
