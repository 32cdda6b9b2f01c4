#pragma once
// A property a target checks on every input: when it does not hold, the run stops with the
// property's text, and libFuzzer keeps the input that broke it.
#include <algorithm>
#include <cstdio>

[[noreturn]] inline void FuzzPropertyFailed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "==property== %s:%d: %s does not hold\n", file, line, what);
    std::fflush(stderr);
    __builtin_trap();
}

#define FUZZ_CHECK(cond)                                      \
    do {                                                      \
        if (!(cond))                                          \
            FuzzPropertyFailed(#cond, __FILE__, __LINE__);    \
    } while (0)

// Two range-checked arrays hold the same items.
template <typename A>
bool SameItems(const A& a, const A& b)
{
    return std::equal(a.begin(), a.end(), b.begin());
}
