#pragma once
// The program block: creates the twelve windows in their order and runs the message loop.
int ClientStartup(int argc, char** argv);

// What the process sets up before its application object exists: the program's own fonts.
void PrepareClientProcess();

// The windows of one run, created in order and shown as their forms say (tests use these with
// their own application object).
void CreateClientWindows();
void DestroyClientWindows();
