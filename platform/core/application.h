#pragma once
// The application object: title, the default error box, message boxes with their test answerer,
// the beep, and the one dispatch through which every event reaches the program. It needs the Qt
// core alone: what it puts on the screen (the boxes, the beep) the widget layer gives it
// (ui/messagebox.cpp, linked into every program that links the widget layer).
#include "sysutils.h"

#include <deque>
#include <exception>
#include <functional>
#include <vector>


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

    // The boxes shown last, oldest first: at most KeptMessages of them (read by tests).
    static constexpr size_t KeptMessages = 300;
    const std::deque<MessageRecord>& Messages() const { return messages_; }
    void ClearMessages();
    // The text of the last default error box shown (kept apart from the record above).
    String LastError() const { return lastError_; }

    // One source (a socket, a timer, a control: whatever its events are dispatched from) has at
    // most one box open at a time, and boxes nest no deeper than MaxModalDepth loops. A box asked
    // for past either bound is held back: not shown and not recorded; a question counts as
    // answered No (or Cancel), and OnHeldBack is told how many came since the open box.
    static constexpr int MaxModalDepth = 12;
    int HeldBackCount() const { return heldBack_; }
    std::function<void(const MessageRecord& box, int heldSinceOpen)> OnHeldBack;
    // Boxes open now (shown and not yet answered).
    int OpenBoxes() const { return static_cast<int>(openSources_.size()); }
    // Puts the boxes open on the screen back above every other window, the last opened on top,
    // and gives the last the keys: a window shown while a box waits for its answer never covers
    // the box, whether a window manager stacks the windows or none does. The forms call this
    // whenever they show or raise themselves.
    void KeepBoxesOnTop();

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
    // Depth of the modal loops running now (0 outside any). RunModalLoop past MaxModalDepth
    // runs no loop and returns false at once.
    int ModalDepth() const { return modalDepth_; }
    // The source whose event runs now (nullptr: none, or a nested loop's own events).
    const void* CurrentSource() const { return currentSource_; }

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
    friend void Dispatch(const void* source, const std::function<void()>& handler);
    // Shows a box through the answerer or on screen, within the bounds above.
    int ShowBox(const MessageRecord& rec, int heldAnswer);
    int ShowOnScreen(const MessageRecord& rec);
    void Record(const MessageRecord& rec);

    std::deque<MessageRecord> messages_;
    String lastError_;
    const void* currentSource_ = nullptr;
    std::vector<const void*> openSources_;   // one entry per open box (nullptr: no source)
    int heldBack_ = 0;
    int heldSinceOpen_ = 0;
    Answerer answerer_;
    int beeps_ = 0;
    int modalDepth_ = 0;
    bool terminated_ = false;
    bool running_ = false;
};

TApplication& App();
#define Application (&App())

// What the application shows on the screen. The widget layer sets it before main runs; a program
// without that layer shows no box (the box's text goes to standard error and it is answered as a
// held-back box is), gives no beep, and runs the plain event loop.
struct TApplicationScreen {
    // Shows the box modally (a nested event loop) and returns the button pressed (mr*).
    int (*ShowBox)(const MessageRecord& box) = nullptr;
    void (*KeepBoxesOnTop)() = nullptr;
    void (*Beep)() = nullptr;
    // Runs the event loop until the program ends.
    int (*Exec)() = nullptr;
};
void SetApplicationScreen(const TApplicationScreen& screen);

// Runs one event handler: our exceptions (and any other) end up in the default error box, and
// the program carries on. source names where the event came from (the component or timer),
// for the one-box-per-source rule; without one the handler counts as the running event's own.
void Dispatch(const std::function<void()>& handler);
void Dispatch(const void* source, const std::function<void()>& handler);

// Runs fn from the event loop, at whatever depth it runs next: after the current event, or
// inside a nested loop that the current event opens. Lets a component hand over to its handler
// without the toolkit's own frames beneath it.
void PostToLoop(std::function<void()> fn);

// Shortcuts of the class library.
void ShowMessage(const String& text);
void Beep();
