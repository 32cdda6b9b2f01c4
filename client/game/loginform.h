#pragma once
// The login dialog: player ID and password, the web login to the login server, and the hand-over
// to the main window's game-host login.
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>

class TNMHTTP;

class Tlogindialog : public TForm {
public:
    Tlogindialog();
    ~Tlogindialog() override;

    TLabel* Label3;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TEdit* Edit2;
    TCheckBox* CheckBox1;
    TLabel* Label4;
    TButton* Button1;
    TButton* Button2;
    TEdit* Edit3;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void NMHTTP1Failure(TObject* Sender);
    void NMHTTP1ConnectionFailed(TObject* Sender);
    void NMHTTP1InvalidHost(TObject* Sender);

    void AutoLogin();
    void DoLogin();
    void ReadContentKeys(const String& reply);

    // A web login is in progress (its request blocks in a nested loop).
    bool LoginInProgress() const { return loginInProgress_; }

private:
    void CreateComponents();
    // Beeps and answers true while a web login is in progress.
    bool RefuseWhileInProgress();
    bool loginInProgress_ = false;
};

extern Tlogindialog* logindialog;
