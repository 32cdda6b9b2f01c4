#pragma once
// Range-checked arrays and integer arithmetic: an index outside the declared bounds raises
// ERangeError, an overflow EIntOverflow, as the client's checked build does.
#include "exceptions.h"

#include <array>
#include <cstdint>
#include <limits>

// RangeCheck(v, lo, hi): v when it lies in [lo, hi], else ERangeError.
inline int64_t RangeCheck(int64_t v, int64_t lo, int64_t hi)
{
    if (v < lo || v > hi)
        throw ERangeError();
    return v;
}

// A value of a subrange or fixed-size type (Char, Byte) taken from a wider one.
inline int CheckedInt(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EIntOverflow();
    return static_cast<int>(v);
}
inline int CheckedAdd(int a, int b) { return CheckedInt(int64_t(a) + b); }
inline int CheckedSub(int a, int b) { return CheckedInt(int64_t(a) - b); }
inline int CheckedMul(int a, int b) { return CheckedInt(int64_t(a) * b); }

// array [Lo..Hi] of T
template <typename T, int Lo, int Hi>
class CheckedArray {
    static_assert(Hi >= Lo, "empty range");

public:
    static constexpr int Low = Lo;
    static constexpr int High = Hi;
    static constexpr int Count = Hi - Lo + 1;

    T& operator[](int64_t i) { return items_[Index(i)]; }
    const T& operator[](int64_t i) const { return items_[Index(i)]; }
    void Fill(const T& v) { items_.fill(v); }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + Count; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + Count; }

private:
    static size_t Index(int64_t i)
    {
        if (i < Lo || i > Hi)
            throw ERangeError();
        return static_cast<size_t>(i - Lo);
    }
    std::array<T, Count> items_{};
};

// array [0..4, 0..4] of T: the 5 x 5 grid of a card face or a pattern mask, [column, row].
template <typename T>
class Grid5 {
public:
    T& operator()(int64_t col, int64_t row) { return cells_[Index(col, row)]; }
    const T& operator()(int64_t col, int64_t row) const { return cells_[Index(col, row)]; }
    void Fill(const T& v) { cells_.fill(v); }
    bool operator==(const Grid5&) const = default;

private:
    static size_t Index(int64_t col, int64_t row)
    {
        if (col < 0 || col > 4 || row < 0 || row > 4)
            throw ERangeError();
        return static_cast<size_t>(col * 5 + row);
    }
    std::array<T, 25> cells_{};
};
