#pragma once
// What the tests that run a decoder in a child process under a small address space need: the
// address space the process holds now, and whether a limit can be set at all.
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// The process's address space as it stands, from the kernel's own count.
inline rlim_t AddressSpaceInUse()
{
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeLimited = false;   // the sanitizer's shadow takes terabytes
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
