#pragma once
#include <functional>

// Calls into a run's start-up, for a start-up benchmark that times the steps of the real program
// block and ends the run once both windows are shown. Unset ones are passed over.
struct StartupHooks {
    std::function<void()> ApplicationReady;   // the application object exists
    std::function<void()> WindowsShown;       // the twelve windows exist, two of them shown
};

// The program block: creates the twelve windows in their order and runs the message loop.
int ClientStartup(int argc, char** argv, const StartupHooks& hooks = {});

// What the process sets up before its application object exists: the program's own fonts.
void PrepareClientProcess();

// The windows of one run, created in order and shown as their forms say (tests use these with
// their own application object).
void CreateClientWindows();
void DestroyClientWindows();
