#pragma once
// GIF files written byte by byte for tests of the picture bounds: a logical screen, frames of a
// size of their own with their delay, and compressed data given as the LZW codes themselves, so
// that a test can write data that decodes to far more pixels than its frame holds.
#include <QByteArray>
#include <cstdint>
#include <vector>

struct GifTestFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int delayCs = -1;          // a graphic control block with this delay; -1: none
    std::vector<int> codes;    // LZW codes of a minimum code size of 2 (clear 4, end 5)
};

// Codes that decode to pixels pixels of the colour (0 black, 1 white): strings that grow by one pixel a code until
// the table is full, then its longest string again and again, then one string for the rest.
// A billion pixels take about a quarter of a million codes.
std::vector<int> GifRunCodes(int64_t pixels, int colour = 0);

// A GIF89a file of a two-colour picture of width x height with the frames given; with loop set
// it carries the block that plays it for ever.
QByteArray GifFile(int width, int height, const std::vector<GifTestFrame>& frames, bool loop = false);

// A frame of width x height at (left, top) whose data decodes to exactly its pixels, all of
// the colour.
GifTestFrame GifPlainFrame(int width, int height, int left = 0, int top = 0, int delayCs = -1, int colour = 0);
