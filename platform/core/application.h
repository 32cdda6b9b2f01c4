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

    // Tests answer boxes without a screen; the answerer returns the button pressed. An answerer
    // that calls RunModalLoop keeps its box open, as a person would, while events go on.
    using Answerer = std::function<int(const MessageRecord&)>;
    void SetAnswerer(Answerer a) { answerer_ = std::move(a); }
    bool HasAnswerer() const { return static_cast<bool>(answerer_); }

    // Runs a nested event loop, as an open modal box does, until step returns true. step runs
    // once per round of the loop, from an event of that loop (a test moves its clock there);
    // everything else (socket lines, timer ticks, media notices, another box) is handled
    // between rounds. Gives up after realTimeoutMs of real time and returns false.
    bool RunModalLoop(const std::function<bool()>& step, int realTimeoutMs = 10000);
    // Depth of the modal loops running now (0 outside any).
    int ModalDepth() const { return modalDepth_; }

    // Runs the event loop until the main window closes.
    int Run();
    // Ends the program: Run returns, and every nested loop (an HTTP transfer) gives up.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Lets a test that ended the program run the next one afresh.
    void ClearTerminated() { terminated_ = false; }
    // Handles pending events once, as a nested loop does.
    void ProcessMessages();

private:
    std::vector<MessageRecord> messages_;
    Answerer answerer_;
    int beeps_ = 0;
    int modalDepth_ = 0;
    bool terminated_ = false;
    bool running_ = false;
};

TApplication& App();
#define Application (&App())

// Runs one event handler: our exceptions (and any other) end up in the default error box, and
// the program carries on.
void Dispatch(const std::function<void()>& handler);

// Runs fn from the event loop, at whatever depth it runs next: after the current event, or
// inside a nested loop that the current event opens. Lets a component hand over to its handler
// without the toolkit's own frames beneath it.
void PostToLoop(std::function<void()> fn);

// Shortcuts of the class library.
void ShowMessage(const String& text);
void Beep();
