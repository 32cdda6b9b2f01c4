#pragma once
// A program folder of a benchmark's own: the files the client ships with (data/ of the source
// tree, without the test host's), copied into an empty folder, so that no settings, key or
// fetched file of an earlier run changes what is measured.
#include <filesystem>
#include <string>
#include <system_error>

// False, with nothing promised of the folder, when the shipped files cannot be copied.
inline bool CopyShippedFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec))
        return false;
    const fs::path data = fs::path(PL_SOURCE_ROOT) / "data";
    for (const fs::directory_entry& e : fs::directory_iterator(data, ec)) {
        if (e.path().filename() == "host")
            continue;
        fs::copy(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::recursive, ec);
        if (ec)
            return false;
    }
    return !ec && fs::exists(fs::path(folder) / "English.txt");
}
