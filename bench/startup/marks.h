#pragma once
// The moments of a start-up, as a child of the start-up benchmark tells them: one line
// "mark <name> <ns>" per step on the monotonic clock (which the benchmark reads too), and the
// number of shared objects the process has loaded. Header only: the bare program links Qt alone.
#include <cstdio>
#include <ctime>
#include <link.h>

inline void StartupMark(const char* name)
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("mark %s %lld\n", name, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stdout);
}

inline void StartupObjects()
{
    int n = 0;
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* count) {
        if (info->dlpi_name && info->dlpi_name[0])   // the program itself and the vDSO have no name
            ++*static_cast<int*>(count);
        return 0;
    }, &n);
    std::printf("objects %d\n", n);
    std::fflush(stdout);
}
