#pragma once
// Masks and face cells written as five rows of five characters, top row first, B column first:
// any character but '.' is a set cell.
#include "core/checked.h"
#include "core/sysutils.h"

#include <array>
#include <string>

using Rows = std::array<const char*, 5>;

template <typename T>
Grid5<T> GridFromRows(const Rows& rows, T set, T clear)
{
    Grid5<T> g;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            g(c, r) = rows[size_t(r)][c] == '.' ? clear : set;
    return g;
}

inline Grid5<int> Mask(const Rows& rows) { return GridFromRows<int>(rows, 1, 0); }

// The set cells of a grid in the same writing, for readable failures.
template <typename T, typename Pred>
std::string RowsOf(const Grid5<T>& g, Pred isSet)
{
    std::string s;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c)
            s += isSet(g(c, r)) ? 'X' : '.';
        s += r < 4 ? "/" : "";
    }
    return s;
}

inline std::string RowsOf(const Grid5<int>& g)
{
    return RowsOf(g, [](int v) { return v != 0; });
}

inline std::string Joined(const Rows& rows)
{
    std::string s;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c)
            s += rows[size_t(r)][c] == '.' ? '.' : 'X';
        s += r < 4 ? "/" : "";
    }
    return s;
}

inline const Rows kEmpty = {".....", ".....", ".....", ".....", "....."};
