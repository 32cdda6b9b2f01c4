#pragma once
// The updater's three arguments: the URL to fetch, the file that receives the body and the file
// opened afterwards. Each word is taken whole or refused, never cut: a word longer than the
// updater takes would otherwise name another file or address than the one the client meant.
#include "core/sysutils.h"

#include <vector>

constexpr size_t kUpdaterWordLimit = 256;

struct UpdaterCommandLine {
    String UpdateUrl;   // argument 1
    String BodyFile;    // argument 2
    String RunFile;     // argument 3
    // Positions (1..3) of the words refused for their length; each such word is left empty.
    std::vector<int> Refused;
};

// Reads arguments 1 to 3 of the program's argument list (args[0] is the program); a missing
// word is empty.
UpdaterCommandLine ReadUpdaterCommandLine(const std::vector<String>& args);
