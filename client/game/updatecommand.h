#pragma once
// The updater's command line as the client writes it: the URL of the new program, then the file
// that receives it and the file opened afterwards, both "kavotmp.exe" in the program folder.
#include "core/sysutils.h"

#include <vector>

// The updater beside the client, under this platform's program name.
constexpr const char* kUpdaterProgram = "plupdate";
constexpr const char* kUpdateBodyFile = "kavotmp.exe";
// The updater takes words of at most 256 characters, and the three words with their blanks
// make at most 255.
constexpr size_t kUpdaterWordLimit = 256;
constexpr size_t kUpdaterLineLimit = 255;

// The three words for the URL DownloadUrl + DownloadFile.
std::vector<String> UpdaterArguments(const String& updateUrl);

// Why the URL cannot be handed to the updater, or empty when it can: it must be a whole web
// address with no blank, quote or control character, short enough to be taken whole.
String UpdateUrlRefusal(const String& updateUrl);
