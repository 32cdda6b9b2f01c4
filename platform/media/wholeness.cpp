#include "wholeness.h"

#include "media/wavefile.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {
uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

// Skips the data sub-blocks of a GIF block (each a length byte and that many bytes, up to a
// block of length 0); false when the file ends first.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t& at)
{
    for (;;) {
        if (at >= size)
            return false;
        const size_t length = data[at++];
        if (length == 0)
            return true;
        if (length > size - at)
            return false;
        at += length;
    }
}

size_t ColourTableBytes(unsigned char flags) { return (flags & 0x80) ? 3 * (size_t(2) << (flags & 7)) : 0; }
}

bool IsWholeJpeg(const unsigned char* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    for (;;) {
        // The next marker; bytes before it that are no marker are passed over, as decoders do.
        while (at < size && data[at] != 0xFF)
            ++at;
        while (at < size && data[at] == 0xFF)
            ++at;   // fill bytes
        if (at >= size)
            return false;
        const unsigned char marker = data[at++];
        if (marker == 0xD9)
            return true;   // the end of the image
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;      // markers that stand alone
        if (size - at < 2)
            return false;
        const size_t length = (size_t(data[at]) << 8) | data[at + 1];
        if (length < 2 || length > size - at)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        // A scan: entropy-coded data up to the next marker that is neither a stuffed 0xFF nor a
        // restart marker.
        for (;;) {
            while (at < size && data[at] != 0xFF)
                ++at;
            size_t next = at;
            while (next < size && data[next] == 0xFF)
                ++next;
            if (next >= size)
                return false;
            if (data[next] == 0x00 || (data[next] >= 0xD0 && data[next] <= 0xD7)) {
                at = next + 1;
                continue;
            }
            at = next - 1;   // at the 0xFF before the marker
            break;
        }
    }
}

bool IsWholeGif(const unsigned char* data, size_t size)
{
    if (size < 13 || std::memcmp(data, "GIF", 3) != 0)
        return false;
    size_t at = 13 + ColourTableBytes(data[10]);
    for (;;) {
        if (at >= size)
            return false;
        const unsigned char block = data[at++];
        if (block == 0x3B)
            return true;   // the trailer
        if (block == 0x00)
            continue;      // a stray block end some encoders leave between blocks
        if (block == 0x21) {
            if (at >= size)
                return false;
            ++at;          // the extension's label
            if (!SkipSubBlocks(data, size, at))
                return false;
        } else if (block == 0x2C) {
            if (size - at < 9)
                return false;
            const unsigned char flags = data[at + 8];
            at += 9;
            const size_t table = ColourTableBytes(flags);
            if (table >= size - at)
                return false;
            at += table + 1;   // the local colour table and the code size
            if (!SkipSubBlocks(data, size, at))
                return false;
        } else {
            return false;  // no GIF block: damaged
        }
    }
}

bool IsWholeBmp(const unsigned char* data, size_t size)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint64_t fileSize = Le32(data + 2);
    const uint64_t pixelsAt = Le32(data + 10);
    const uint32_t header = Le32(data + 14);
    uint64_t width = 0, height = 0, bits = 0, compression = 0, imageBytes = 0;
    if (header == 12) {
        width = Le16(data + 18);
        height = Le16(data + 20);
        bits = Le16(data + 24);
    } else if (header >= 40 && size >= 14 + 40) {
        width = Le32(data + 18);
        const int32_t h = static_cast<int32_t>(Le32(data + 22));
        height = h < 0 ? uint64_t(-int64_t(h)) : uint64_t(h);
        bits = Le16(data + 28);
        compression = Le32(data + 30);
        imageBytes = Le32(data + 34);
        if (static_cast<int32_t>(width) < 0)
            return false;
    } else {
        return false;
    }
    // What the header says the file holds: the pixels after their offset (stored row by row,
    // each row padded to four bytes, unless they are compressed, when their size is given), and
    // the size of the whole file.
    uint64_t need = 0;
    if (compression == 0 || compression == 3 || compression == 6) {
        if (width > (uint64_t(1) << 24) || height > (uint64_t(1) << 24) || bits > 64)
            return false;   // more than any file of this size can hold
        const uint64_t row = (width * bits + 31) / 32 * 4;
        need = pixelsAt + row * height;
    } else {
        need = pixelsAt + imageBytes;
    }
    if (fileSize > need)
        need = fileSize;
    return need <= size;
}

bool IsWholeWave(const unsigned char* data, size_t size)
{
    const size_t start = WaveFormStart(data, size);
    if (start == 0)
        return false;
    if (start == 12) {
        // The form's own length, short of at most the pad byte some writers leave off.
        const uint64_t form = uint64_t(Le32(data + 4)) + 8;
        if (form > uint64_t(size) + 1)
            return false;
    }
    // The chunks up to the sound's own: each as long as it says, the sound's data too.
    bool whole = false;
    WalkWaveChunks(data, size, start, [&whole](const WaveChunk& chunk) {
        if (!chunk.Whole())
            return false;
        whole = chunk.Is("data");
        return !whole;
    });
    return whole;
}

bool IsWholeMediaFile(const String& path, const String& asName, int64_t maxBytes)
{
    String ext = asName;
    const size_t dot = ext.rfind('.');
    ext = dot == String::npos ? String() : ext.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool (*whole)(const unsigned char*, size_t) = nullptr;
    if (ext == ".gif")
        whole = IsWholeGif;
    else if (ext == ".jpg" || ext == ".jpeg")
        whole = IsWholeJpeg;
    else if (ext == ".bmp")
        whole = IsWholeBmp;
    else if (ext == ".wav")
        whole = IsWholeWave;
    else
        return true;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff length = in.tellg();
    if (length < 0 || length > maxBytes)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    in.seekg(0);
    if (length > 0 && !in.read(bytes.data(), length))
        return false;
    return whole(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
