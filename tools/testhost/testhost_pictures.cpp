// The test host's hostile pictures (--hostile frame-bomb, tiny-frames and the budget-sized
// animations): GIF files written byte by byte, their compressed data as LZW codes of a minimum
// code size of 2.
#include "testhost.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr int kClear = 4;
constexpr int kEnd = 5;
constexpr int kTable = 4096;

void Put16(std::string& d, int v)
{
    d += static_cast<char>(v & 0xFF);
    d += static_cast<char>((v >> 8) & 0xFF);
}

// The codes packed least significant bit first, each as wide as a decoder's table has grown,
// in data blocks of up to 255 bytes and the empty block after them.
std::string DataBlocks(const std::vector<int>& codes)
{
    std::string bits;
    uint32_t accum = 0;
    int count = 0;
    int size = 3, next = kClear + 2, wider = 2 * kClear;
    bool first = true;
    for (int code : codes) {
        accum |= static_cast<uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            bits += static_cast<char>(accum & 0xFF);
            accum >>= 8;
            count -= 8;
        }
        if (code == kClear) {
            size = 3;
            next = kClear + 2;
            wider = 2 * kClear;
            first = true;
        } else if (first) {
            first = false;
        } else if (code != kEnd && next < kTable && ++next >= wider && wider < kTable) {
            wider *= 2;
            ++size;
        }
    }
    if (count > 0)
        bits += static_cast<char>(accum & 0xFF);
    std::string blocks;
    for (size_t at = 0; at < bits.size(); at += 255) {
        const size_t n = std::min<size_t>(255, bits.size() - at);
        blocks += static_cast<char>(n);
        blocks.append(bits, at, n);
    }
    blocks += '\0';
    return blocks;
}

// A GIF89a header for a two-colour picture, with the block that loops it for ever.
std::string Header(int width, int height)
{
    std::string d = "GIF89a";
    Put16(d, width);
    Put16(d, height);
    d += std::string("\x80\x00\x00", 3);
    d += std::string("\x00\x00\x00\xff\xff\xff", 6);
    d += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    return d;
}

// A frame at (left, top) of width x height whose data is the codes, shown delayCs hundredths
// of a second; flags is its descriptor's byte (interlace, a table of its own), which the table
// of its own follows.
std::string Frame(int left, int top, int width, int height, const std::vector<int>& codes, int delayCs = 0,
    char flags = 0, const std::string& table = std::string())
{
    std::string d("\x21\xf9\x04\x00", 4);
    Put16(d, delayCs);
    d += std::string("\x00\x00", 2);
    d += '\x2c';
    Put16(d, left);
    Put16(d, top);
    Put16(d, width);
    Put16(d, height);
    d += flags;
    d += table;
    d += '\x02';
    return d + DataBlocks(codes);
}

// Codes that decode to exactly pixels pixels of the colour: strings that grow a pixel a code
// until the table is full, then its longest string again and again, then the entry of the rest.
std::vector<int> RunCodes(int64_t pixels, int colour)
{
    std::vector<int> codes{kClear, colour};
    int64_t done = 1;
    int next = kClear + 2;
    while (next < kTable && done + (next - kClear) <= pixels) {
        codes.push_back(next);
        done += next - kClear;
        ++next;
    }
    const int longest = next - 1;
    while (next == kTable && done + (longest - kClear) <= pixels) {
        codes.push_back(longest);
        done += longest - kClear;
    }
    const int64_t rest = pixels - done;
    if (rest == 1)
        codes.push_back(colour);
    else if (rest > 1)
        codes.push_back(kClear + static_cast<int>(rest));   // the entry of rest pixels
    codes.push_back(kEnd);
    return codes;
}
}

std::string TestHost::FrameBomb()
{
    // Strings of black that grow a pixel a code until the table is full, then its longest
    // string (4,091 pixels) a million times.
    std::vector<int> codes{kClear, 0};
    for (int code = kClear + 2; code < kTable; ++code)
        codes.push_back(code);
    codes.insert(codes.end(), 1000000, kTable - 1);
    codes.push_back(kEnd);
    return Header(1, 1) + Frame(0, 0, 65535, 65535, codes) + Frame(0, 0, 1, 1, {kClear, 1, kEnd}) + ";";
}

std::string TestHost::TinyFrames()
{
    std::string d = Header(4096, 4096);
    for (int i = 0; i < 100; ++i)
        d += Frame(i * 40, i * 40, 1, 1, {kClear, i % 2, kEnd});
    return d + ";";
}

// --hostile big-frames, many-frames, interlaced-frames, palette-frames: animations whose frames,
// each the size of its picture, together come just within what the client plays of one picture.
const std::vector<std::string>& TestHost::BudgetFrameShapes()
{
    static const std::vector<std::string> shapes = {"big-frames", "many-frames", "interlaced-frames", "palette-frames"};
    return shapes;
}

std::string TestHost::BudgetFrameShape() const
{
    for (const std::string& shape : BudgetFrameShapes())
        if (Hostile(shape))
            return shape;
    return std::string();
}

std::string TestHost::BudgetFrames(const std::string& shape, const std::string& name)
{
    // Each name is a file of its own (its frames' delay, from 0.4 to 0.8 s, tells them apart),
    // so that the client cannot take two places for one file.
    int delayCs = 0;
    for (unsigned char c : name)
        delayCs += c;
    delayCs = 40 + delayCs % 41;
    if (shape == "many-frames") {
        // 1,000 frames of 128 x 128, white and black in turn.
        std::string d = Header(128, 128);
        for (int i = 0; i < 1000; ++i)
            d += Frame(0, 0, 128, 128, RunCodes(128 * 128, 1 - i % 2), delayCs / 4);
        return d + ";";
    }
    // Two frames of 2896 x 2896 (8,386,816 pixels each), white then black: plain, interlaced,
    // or each with a colour table of its own (then red, then blue).
    constexpr int side = 2896;
    std::string d = Header(side, side);
    for (int i = 0; i < 2; ++i) {
        const std::vector<int> codes = RunCodes(int64_t(side) * side, 1 - i);
        if (shape == "interlaced-frames")
            d += Frame(0, 0, side, side, codes, delayCs, '\x40');
        else if (shape == "palette-frames")
            d += Frame(0, 0, side, side, codes, delayCs, '\x80',
                i == 0 ? std::string("\x00\x00\x00\xff\x00\x00", 6) : std::string("\x00\x00\xff\xff\xff\xff", 6));
        else
            d += Frame(0, 0, side, side, codes, delayCs);
    }
    return d + ";";
}

std::string TestHost::HostilePicture(const std::string& lowerPath) const
{
    const std::string images = "/images/";
    if (lowerPath.rfind(images, 0) != 0 || lowerPath.size() < 4 || lowerPath.compare(lowerPath.size() - 4, 4, ".gif") != 0)
        return std::string();
    const std::string name = lowerPath.substr(images.size());
    if (Hostile("frame-bomb") && name == kFrameBombName)
        return FrameBomb();
    if (Hostile("tiny-frames") && (name.rfind("tiny", 0) == 0 || name.rfind("pat", 0) == 0))
        return TinyFrames();
    if (const std::string shape = BudgetFrameShape(); !shape.empty() && (name.rfind("big", 0) == 0 || name.rfind("pat", 0) == 0))
        return BudgetFrames(shape, name);
    return std::string();
}
