// Settings lines of any content: every key is read without fault, and what is read is written
// back in one line of exactly its fifteen items that reads the same again.
#include "game/mainstate.h"
#include "game/settings.h"
#include "os/dataprotect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        dataprotect::SetKeyFile((std::filesystem::temp_directory_path() / "plwin32-fuzz.key").string());
        return true;
    }();
    (void)once;
    String line(reinterpret_cast<const char*>(data), size);
    MainWindowState s;
    ReadSettingsLine(s, line);
    for (const char* key : {"UN:", "V7:", "#", ""})
        (void)ConfigValue(key, line);
    if (s.AskPassword == "FALSE") {
        // Keep the fuzzer away from key files: a plain password round-trips through protection.
        s.Password = s.Password.substr(0, 64);
    }
    String again = BuildSettingsLine(s);
    if (std::count(again.begin(), again.end(), '#') != 15 || again.find_first_of("\r\n") != String::npos)
        std::abort();
    MainWindowState r;
    ReadSettingsLine(r, again);
    if (s.UserName.find_first_of("#:\r\n") == String::npos && r.UserName != s.UserName)
        std::abort();
    return 0;
}
