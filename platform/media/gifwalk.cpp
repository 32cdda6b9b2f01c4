#include "gifwalk.h"

#include "core/exceptions.h"
#include "picture.h"

#include <algorithm>
#include <array>

namespace {
class Bytes {
public:
    explicit Bytes(const QByteArray& b) : data_(reinterpret_cast<const uint8_t*>(b.constData())), size_(size_t(b.size())) {}
    // The next byte, or -1 past the end.
    int Byte() { return at_ < size_ ? data_[at_++] : -1; }
    int Le16()
    {
        const int lo = Byte();
        const int hi = Byte();
        return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
    }
    void Skip(size_t n) { at_ = std::min(size_, at_ + n); }
    size_t Left() const { return size_ - at_; }
    // Skips data blocks up to and with their empty end block; false when the bytes end first.
    bool SkipBlocks()
    {
        for (;;) {
            const int n = Byte();
            if (n <= 0)
                return n == 0;
            Skip(size_t(n));
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// The reader gives up on a code whose string would fill its stack of twice the table's size:
// no code decodes to more.
constexpr int32_t kLongestString = 2 * kTableSize + 1;

// Counts the pixels a frame's LZW codes decode to, code by code, as the toolkit's reader
// decodes them, keeping only the length of each table entry's string. Data that uses a code
// the table does not hold yet (the reader takes it for the previous string and one pixel more,
// and an entry made from it stands for a string not known yet) is counted at the longest
// string a code can give, so the count never falls short of what the reader decodes.
class CodeCounter {
public:
    explicit CodeCounter(int minCodeSize)
        : minCodeSize_(minCodeSize), clear_(1 << minCodeSize), end_(clear_ + 1)
    {
        Reset();
    }

    // Takes one byte of the frame's data.
    void Take(uint8_t byte)
    {
        if (ended_)
            return;
        accum_ |= uint32_t(byte) << bits_;
        bits_ += 8;
        while (bits_ >= codeSize_) {
            const int code = int(accum_ & ((1u << codeSize_) - 1));
            accum_ >>= codeSize_;
            bits_ -= codeSize_;
            if (code == clear_) {
                if (!needFirst_)
                    Reset();
                needFirst_ = true;
                continue;
            }
            if (code == end_) {
                ended_ = true;   // the rest of the data is not read
                return;
            }
            if (needFirst_) {
                pixels_ += 1;
                needFirst_ = false;
            } else {
                const int32_t grown = std::min(kLongestString, Length(previous_) + 1);
                // A code one past the table is the previous string and its own first pixel.
                pixels_ += code < next_ ? Length(code) : grown;
                if (next_ < kTableSize) {
                    length_[size_t(next_)] = grown;
                    ++next_;
                    if (next_ >= nextWider_ && nextWider_ < kTableSize) {
                        nextWider_ *= 2;
                        ++codeSize_;
                    }
                }
            }
            previous_ = code;
        }
    }
    int64_t Pixels() const { return pixels_; }

private:
    void Reset()
    {
        codeSize_ = minCodeSize_ + 1;
        nextWider_ = 2 * clear_;
        next_ = clear_ + 2;
    }
    // The length of a code's string: a colour is one pixel, an entry the length it was made
    // with, a code past the table as long as a code can be.
    int32_t Length(int code) const
    {
        if (code < clear_)
            return 1;
        return code < next_ ? length_[size_t(code)] : kLongestString;
    }

    const int minCodeSize_;
    const int clear_;
    const int end_;
    int codeSize_ = 0;
    int nextWider_ = 0;
    int next_ = 0;
    int previous_ = 0;
    bool needFirst_ = true;
    bool ended_ = false;
    uint32_t accum_ = 0;
    int bits_ = 0;
    int64_t pixels_ = 0;
    std::array<int32_t, kTableSize> length_{};
};

String Size(int64_t w, int64_t h) { return IntToStr(w) + " x " + IntToStr(h); }

// One frame, from its descriptor to the end of its data; false when the walk ends here (the
// bytes end, or the reader would stop at the frame).
bool WalkFrame(Bytes& in, GifWalk& walk, const String& name)
{
    if (in.Left() < 9)
        return false;
    in.Le16();   // left
    in.Le16();   // top
    const int width = in.Le16();
    const int height = in.Le16();
    const int flags = in.Byte();
    const int64_t number = walk.frames + 1;
    if (width > walk.width || height > walk.height)
        throw EInvalidGraphic("Picture \"" + name + "\" is too large: frame " + IntToStr(number) + " is " +
            Size(width, height) + " pixels in a picture of " + Size(walk.width, walk.height));
    if (flags & 0x80)
        in.Skip(size_t(3) * size_t(2 << (flags & 7)));
    const int minCodeSize = in.Byte();
    if (minCodeSize < 0 || minCodeSize > kMaxCodeBits)
        return false;
    CodeCounter codes(minCodeSize);
    const int64_t own = int64_t(width) * height + GifCodeTail;
    const int64_t budget = MaxPicturePixels - walk.pixels;
    bool whole = false;
    for (;;) {
        const int n = in.Byte();
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        for (int i = 0; i < n; ++i) {
            const int b = in.Byte();
            if (b < 0)
                break;
            codes.Take(uint8_t(b));
            if (codes.Pixels() > own)
                throw EInvalidGraphic("Picture \"" + name + "\" is too large: frame " + IntToStr(number) +
                    " decodes to more than its " + Size(width, height) + " pixels");
            if (codes.Pixels() > budget)
                throw EInvalidGraphic("Picture \"" + name + "\" is too large: its frames decode to more than " +
                    IntToStr(MaxPicturePixels) + " pixels");
        }
    }
    walk.frames += 1;
    walk.pixels += codes.Pixels();
    return whole;
}

bool SkipExtension(Bytes& in)
{
    const int label = in.Byte();
    if (label < 0)
        return false;
    // The reader takes the first block of a graphic control or an application extension by
    // its length, an empty one too, and only then looks for the blocks' end.
    if (label == 0xF9 || label == 0xFF) {
        const int n = in.Byte();
        if (n < 0)
            return false;
        in.Skip(size_t(n));
    }
    return in.SkipBlocks();
}
}

GifWalk WalkGif(const QByteArray& bytes, const String& name)
{
    GifWalk walk;
    if (bytes.size() < 13 || !bytes.startsWith("GIF"))
        return walk;
    Bytes in(bytes);
    in.Skip(6);
    walk.width = in.Le16();
    walk.height = in.Le16();
    const int flags = in.Byte();
    in.Skip(2);
    if (flags & 0x80)
        in.Skip(size_t(3) * size_t(2 << (flags & 7)));
    for (;;) {
        const int introducer = in.Byte();
        if (introducer == 0x2C) {
            if (!WalkFrame(in, walk, name))
                break;
        } else if (introducer == 0x21) {
            if (!SkipExtension(in))
                break;
        } else {
            break;   // the trailer, the end of the bytes, or a block the reader stops at
        }
    }
    return walk;
}
