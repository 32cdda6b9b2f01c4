/*
 * Builds GIF89a files in memory for tests: GifRunCodes makes LZW codes painting a run of one
 * colour, GifPlainFrame places them in a frame, and GifFile writes header, table, optional loop
 * extension and frames, with Packed widening codes exactly where a decoder's table grows.
 */
#include "giffile.h"

#include <algorithm>

namespace {
// With a minimum code size of 2, Clear is 4, End is 5 and the first free entry is 6; 4096 is the
// 12-bit table's limit.
constexpr int kMinCodeSize = 2;
constexpr int kClear = 1 << kMinCodeSize;
constexpr int kEnd = kClear + 1;
constexpr int kTable = 4096;

void Put16(QByteArray& d, int v)
{
    d += char(v & 0xFF);
    d += char(v >> 8 & 0xFF);
}

// The codes packed as a decoder reads them, each in the width the decoder's table has reached,
// cut into data blocks of up to 255 bytes and closed by the empty block.
QByteArray Packed(const std::vector<int>& codes)
{
    QByteArray bits;
    uint32_t accum = 0;
    int count = 0;
    int size = kMinCodeSize + 1, next = kClear + 2, wider = 2 * kClear;
    bool first = true;
    for (int code : codes) {
        // Codes go in least significant bit first.
        accum |= uint32_t(code) << count;
        count += size;
        while (count >= 8) {
            bits += char(accum & 0xFF);
            accum >>= 8;
            count -= 8;
        }
        if (code == kClear) {
            size = kMinCodeSize + 1;
            next = kClear + 2;
            wider = 2 * kClear;
            first = true;
        } else if (code == kEnd) {
            break;
        } else if (first) {
            first = false;
        } else if (next < kTable) {
            ++next;
            if (next >= wider && wider < kTable) {
                wider *= 2;
                ++size;
            }
        }
    }
    if (count > 0)
        bits += char(accum & 0xFF);
    QByteArray blocks;
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, bits.size() - at);
        blocks += char(n);
        blocks += bits.mid(at, n);
    }
    blocks += char(0);
    return blocks;
}
}

std::vector<int> GifRunCodes(int64_t pixels, int colour)
{
    std::vector<int> codes{kClear};
    if (pixels <= 0) {
        codes.push_back(kEnd);
        return codes;
    }
    // Entry kClear + 2 + k stands for k + 2 pixels of the colour once the codes below made it.
    codes.push_back(colour);
    int64_t done = 1;
    int next = kClear + 2;
    // Each code is the entry about to be made, covering next - kClear pixels: for 10 pixels the
    // codes are colour, 6, 7, 8, painting 1 + 2 + 3 + 4.
    while (next < kTable && done + (next - kClear) <= pixels) {
        codes.push_back(next);
        done += next - kClear;
        ++next;
    }
    const int longest = next - 1;
    const int64_t longestLength = longest - kClear;
    // Once the table is full, entry 4095, of 4091 pixels, repeats.
    while (next == kTable && done + longestLength <= pixels) {
        codes.push_back(longest);
        done += longestLength;
    }
    const int64_t rest = pixels - done;
    if (rest == 1)
        codes.push_back(colour);
    else if (rest > 1)
        codes.push_back(kClear + int(rest));   // the entry of rest pixels
    codes.push_back(kEnd);
    return codes;
}

GifTestFrame GifPlainFrame(int width, int height, int left, int top, int delayCs, int colour)
{
    GifTestFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.delayCs = delayCs;
    // The pixel count is taken in 64 bits so large frames do not overflow int.
    f.codes = GifRunCodes(int64_t(width) * height, colour);
    return f;
}

QByteArray GifFile(int width, int height, const std::vector<GifTestFrame>& frames, bool loop)
{
    QByteArray d("GIF89a");
    Put16(d, width);
    Put16(d, height);
    d += char(0x80);   // a global table of two colours
    d += char(0);
    d += char(0);
    d += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    if (loop) {
        d += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const GifTestFrame& f : frames) {
        if (f.delayCs >= 0) {
            d += QByteArray("\x21\xf9\x04\x00", 4);
            Put16(d, f.delayCs);
            d += QByteArray("\x00\x00", 2);
        }
        d += char(0x2C);
        Put16(d, f.left);
        Put16(d, f.top);
        Put16(d, f.width);
        Put16(d, f.height);
        d += char(0);
        // Must match kMinCodeSize, which Packed and GifRunCodes assume.
        d += char(kMinCodeSize);
        d += Packed(f.codes);
    }
    d += char(0x3B);
    return d;
}
