#pragma once
// What a GIF file costs to decode, found by walking its blocks without decoding a pixel: each
// frame's size and how many pixels its compressed data decodes to. The toolkit's GIF reader
// decodes every code of a frame's data, however far past the frame it runs, and makes every
// frame the size of the logical screen; so a picture is judged by this walk before the reader
// is given it.
#include "core/sysutils.h"

#include <QByteArray>
#include <cstdint>

struct GifWalk {
    int width = 0;        // the logical screen, the size of every frame the reader makes
    int height = 0;
    int64_t frames = 0;   // frames whose data the walk reached the end of (or the file's end)
    int64_t pixels = 0;   // what all of them decode to
};

// A frame's compressed data may decode to its own pixels and this many more (the longest
// string one code can stand for): an encoder may end its last code past the frame.
constexpr int64_t GifCodeTail = 4096;

// Walks a GIF file as the toolkit's reader reads it. Raises EInvalidGraphic, naming name, for a
// frame wider or taller than its picture, for a frame whose data decodes to more than its own
// pixels and GifCodeTail, and for frames that together decode to more than MaxPicturePixels
// (data the reader reads as damaged is counted at the most it could decode to). Bytes that are
// no GIF, or that end early, are walked as far as they go; the reader's own errors are its own.
GifWalk WalkGif(const QByteArray& bytes, const String& name);
