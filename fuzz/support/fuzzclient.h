#pragma once
// The client's windows on the offscreen platform in a temporary program folder, for the fuzz
// targets that drive the main window: the shipped pictures a line may name are there, so
// nothing is fetched, and every box is answered at once.
#include <functional>
#include <initializer_list>

class QTemporaryDir;

// Creates the application, the folder with the given shipped pictures and the windows;
// beforeWindows runs once the application exists (a clock to install, say).
// Returns the program folder (it lives as long as the process).
// The client changes to that folder, so a target that calls this takes LLVMFuzzerInitialize
// from fuzzclient.cpp (and defines none of its own): it makes relative corpus folders, seed
// inputs and artifact names of the command line absolute before libFuzzer reads them.
QTemporaryDir& StartFuzzClient(const char* programName, std::initializer_list<const char*> pictures,
    const std::function<void()>& beforeWindows = {});

// Turns the relative file and folder names of a libFuzzer command line into absolute ones, in
// place (argv then points at strings kept for the rest of the run).
void AbsoluteFuzzArguments(int argc, char** argv);
