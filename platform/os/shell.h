#pragma once
// The desktop's "open": files and web addresses go to the desktop's opener (xdg-open), programs
// are started with their arguments as separate words (never through a command string that a
// shell would split again). Tests install a recorder and see what would have been started.
#include "core/sysutils.h"

#include <functional>
#include <vector>

namespace shell {

struct Request {
    String Program;                 // the opener or the program started
    std::vector<String> Args;       // each one word, passed as it stands
};

// Hands a file or address to the desktop's opener. True when the opener was started and did
// not answer that it had no way to open it (a status other than 0 within a few seconds).
bool Open(const String& target);
// Starts a program in the current folder without waiting for it. True when it was started.
bool Start(const String& program, const std::vector<String>& args);

// An "http://" or "https://" address (scheme in any case) with a host part and no blank,
// quote or control character.
bool IsWebAddress(const String& address);

// Tests: every request goes to the recorder, whose answer is the result; nothing is started.
using Recorder = std::function<bool(const Request&)>;
void SetRecorder(Recorder recorder);
// The opener in use ("xdg-open"); tests may point it at a program that does not exist.
void SetOpener(const String& program);
String Opener();

}
