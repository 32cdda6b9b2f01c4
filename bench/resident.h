#pragma once
// The process's resident memory, as the kernel counts it.
#include <fstream>
#include <string>

// In KiB; -1 when it cannot be read.
inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}
