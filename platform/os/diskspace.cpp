/*
 * Reports free bytes on a path's disk, or a test reader's figure instead.
 */
#include "os/diskspace.h"

#include <filesystem>

namespace diskspace {
namespace {
std::function<int64_t(const String&)>& Reader()
{
    static std::function<int64_t(const String&)> reader;
    return reader;
}
}

int64_t Free(const String& path)
{
    if (Reader())
        return Reader()(path);
    // For "data.bin" the parent is empty, so the current directory is asked.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    const std::filesystem::space_info info = std::filesystem::space(folder, ec);
    // Any error, such as a missing folder, gives -1.
    if (ec)
        return -1;
    return static_cast<int64_t>(info.available);
}

void SetReader(std::function<int64_t(const String& path)> reader) { Reader() = std::move(reader); }

}
