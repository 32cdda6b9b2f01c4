#pragma once
// What the three sound-set windows (caller, shout and announcer sets) have in common: a panel
// with a title, an instruction, the list of sets, a progress bar, a Close button and the HTTP
// component that fetches the list and the chosen package. Each window adds its own handlers.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>

class TSoundSetForm : public TForm {
public:
    TPanel* Panel1;
    TLabel* Label1;
    TLabel* Label2;
    TListBox* ListBox1;
    TProgressBar* ProgressBar1;
    TButton* CloseButton;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    // 1: the list was asked for; 2: a set was chosen, so the next success is its package.
    int FetchStage = 0;
    String SetName;

    // The handlers every sound-set window has; each window fills in its own.
    virtual void FormCreate(TObject* Sender) = 0;
    virtual void FormShow(TObject* Sender) {}
    virtual void ListBox1DblClick(TObject* Sender) {}
    virtual void NMHTTP1Success(TObject* Sender) {}
    virtual void NMHTTP1PacketRecvd(TObject* Sender) {}
    virtual void NMHTTP1ConnectionFailed(TObject* Sender) {}
    virtual void NMHTTP1InvalidHost(TObject* Sender) {}
    virtual void NMHTTP1Failure(TObject* Sender) {}
    // Clears the mute the main window set before showing the window, then hides it.
    virtual void CloseButtonClick(TObject* Sender);

protected:
    // Where the window stands and how big it is; the list, bar and button follow its size.
    struct Layout {
        const char* name;
        const char* caption;
        const char* title;
        int clientWidth, clientHeight, left, top;
        TBorderStyle border;
        bool errorEvents;   // the transfer's failure events are bound
    };
    void CreateSoundSetComponents(const Layout& l);
    // Builds the components and binds the handlers; Created() then runs FormCreate.
    // The stored texts are replaced by the language texts base+0 .. base+3.
    void ApplyTexts(int base);
};
