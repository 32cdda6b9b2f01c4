#pragma once
// Whether a picture or a sound file is whole by its own format. A reply without a length ends
// where the server closes the connection, so a transfer that was cut short looks like a whole
// one to the HTTP component; only the file itself can tell: a JPEG ends with its end marker, a
// GIF with its trailer, a BMP and a wave file hold as many bytes as their headers announce.
// The checks walk the file's structure once and take no memory beyond the bytes they are given.
#include "core/sysutils.h"

#include <cstddef>
#include <cstdint>

bool IsWholeJpeg(const unsigned char* data, size_t size);
bool IsWholeGif(const unsigned char* data, size_t size);
bool IsWholeBmp(const unsigned char* data, size_t size);
bool IsWholeWave(const unsigned char* data, size_t size);

// The file at path (a local path) read whole, within maxBytes: false when it cannot be read, is
// larger, or is not whole in the format that asName's extension names (".gif", ".jpg", ".jpeg",
// ".bmp", ".wav"); a name of any other extension has no format to check and is whole.
bool IsWholeMediaFile(const String& path, const String& asName, int64_t maxBytes = int64_t(128) << 20);
