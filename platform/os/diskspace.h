#pragma once
// Free space on the disk that holds a file or folder, so a download can be kept from filling it.
#include "core/sysutils.h"

#include <cstdint>
#include <functional>

namespace diskspace {

// Bytes free to this program on the disk of path (the folder of a file that need not exist yet;
// an empty folder part is the current directory). -1 when it cannot be told.
int64_t Free(const String& path);

// Tests tell the free space themselves (nullptr: the disk's own figure again).
void SetReader(std::function<int64_t(const String& path)> reader);

}
