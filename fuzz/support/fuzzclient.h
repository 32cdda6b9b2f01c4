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
QTemporaryDir& StartFuzzClient(const char* programName, std::initializer_list<const char*> pictures,
    const std::function<void()>& beforeWindows = {});
