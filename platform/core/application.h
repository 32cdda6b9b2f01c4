#pragma once
// The application object: title, the default error box, message boxes with their test answerer,
// the beep, and the one dispatch through which every event reaches the program.
#include "sysutils.h"

#include <exception>
#include <functional>
#include <vector>

class QApplication;

// Button sets and answers of a message box.
enum TMsgButtons { mbOK = 0, mbOKCancel = 1, mbYesNo = 4 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct MessageRecord {
    String Caption;
    String Text;
    TMsgButtons Buttons;
    bool IsError;    // shown by the default error box
};

class TApplication {
public:
    String Title;

    // Shows a modal message box (nested event loop) and returns the button pressed.
    int MessageBox(const String& text, const String& caption, TMsgButtons buttons = mbOK);
    // The default error box: the exception's message in a box titled with the application title.
    void HandleException(const std::exception& e);
    void HandleUnknownException();

    void Beep();
    int BeepCount() const { return beeps_; }

    // Every box shown so far, oldest first (read by tests; harmless in the program).
    const std::vector<MessageRecord>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    String LastError() const;

    // Tests answer boxes without a screen; the answerer returns the button pressed.
    using Answerer = std::function<int(const MessageRecord&)>;
    void SetAnswerer(Answerer a) { answerer_ = std::move(a); }
    bool HasAnswerer() const { return static_cast<bool>(answerer_); }

    // Runs the event loop until the main window closes.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Tests: forgets an earlier Terminate.
    void ResetTerminated() { terminated_ = false; }
    // Handles pending events once, as a nested loop does.
    void ProcessMessages();

private:
    std::vector<MessageRecord> messages_;
    Answerer answerer_;
    int beeps_ = 0;
    bool terminated_ = false;
};

TApplication& App();
#define Application (&App())

// Runs one event handler: our exceptions (and any other) end up in the default error box, and
// the program carries on.
void Dispatch(const std::function<void()>& handler);

// Shortcuts of the class library.
void ShowMessage(const String& text);
void Beep();
