/*
 * Parses the RIFF/WAVE chunk layout for all its readers through one walk, WalkWaveChunks, fed
 * either by a stream reader or by bytes in memory. ReadWaveHeader takes the first fmt and data
 * chunks from it without reading the sound. ReadWaveBytes reads the whole file and rewrites each
 * oversized length field so the decoder sees only bytes that exist. WaveOutOfBounds judges rate,
 * channels, playing time and decoded size.
 */
#include "wavefile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <istream>

namespace {
uint32_t Get16(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }

uint32_t Get32(const uint8_t* b) { return Get16(b) | Get16(b + 2) << 16; }

void Put32(uint8_t* b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Tenths only, truncated: 1234 ms gives "1.2 s".
String Seconds(int64_t ms) { return IntToStr(ms / 1000) + "." + IntToStr(ms % 1000 / 100) + " s"; }
}

size_t WaveFormStart(const uint8_t* head, size_t bytes)
{
    if (bytes >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return 12;
    if (bytes >= 4 && std::memcmp(head, "WAVE", 4) == 0)
        return 4;
    return 0;
}

bool WaveChunk::Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }

bool WalkWaveChunks(uint64_t size, uint64_t at, const WaveChunkHeaderReader& read, const WaveChunkVisitor& visit)
{
    // at <= size keeps size - at from wrapping around as unsigned.
    while (at <= size && size - at >= 8) {
        uint8_t header[8];
        if (!read(at, header))
            return false;
        WaveChunk chunk;
        std::memcpy(chunk.id, header, 4);
        chunk.at = at;
        chunk.declared = Get32(header + 4);
        chunk.room = size - (at + 8);
        chunk.length = std::min<uint64_t>(chunk.declared, chunk.room);
        if (!visit(chunk))
            return true;
        // Steps past the header, the cut length and a pad byte after an odd length: a 7-byte chunk
        // at 12 puts the next at 12 + 8 + 7 + 1 = 28. A length cut to its room brings at to the
        // end, which ends the walk.
        at += 8 + chunk.length + (chunk.length & 1);
    }
    return true;
}

bool WalkWaveChunks(const uint8_t* data, size_t size, size_t at, const WaveChunkVisitor& visit)
{
    return WalkWaveChunks(size, at, [data](uint64_t from, uint8_t (&header)[8]) {
        std::memcpy(header, data + from, 8);
        return true;
    }, visit);
}

bool ReadWaveHeader(std::istream& in, uint64_t size, WaveHeader& h)
{
    uint8_t head[12] = {};
    const bool got = size >= 12 && in.read(reinterpret_cast<char*>(head), 12);
    const uint64_t start = WaveFormStart(head, got ? 12 : 0);
    if (start == 0)
        return false;
    bool readable = true;
    const bool walked = WalkWaveChunks(size, start, [&in](uint64_t at, uint8_t (&header)[8]) {
        // Clearing lets seekg work after an earlier failed read; each header is read at its own
        // offset, not where the stream stands.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        return bool(in.read(reinterpret_cast<char*>(header), 8));
    }, [&](const WaveChunk& chunk) {
        // A data chunk met before any fmt is passed over; the first data after fmt ends the walk.
        if (chunk.Is("fmt ") && !h.fmt && chunk.length >= 16) {
            // The stream stands right after the chunk's header.
            uint8_t fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) {
                readable = false;
                return false;
            }
            h.fmt = true;
            h.channels = static_cast<uint16_t>(Get16(fmt + 2));
            h.rate = Get32(fmt + 4);
            h.bits = static_cast<uint16_t>(Get16(fmt + 14));
        } else if (chunk.Is("data") && h.fmt) {
            h.data = true;
            h.dataBytes = chunk.length;
            return false;
        }
        return true;
    });
    return walked && readable;
}

bool ReadWaveBytes(std::istream& in, uint64_t fileSize, std::vector<uint8_t>& bytes)
{
    in.clear();
    in.seekg(0);
    bytes.resize(static_cast<size_t>(fileSize));
    if (fileSize && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(fileSize)))
        return false;
    const size_t size = bytes.size();
    const size_t start = WaveFormStart(bytes.data(), size);
    if (start == 0)
        return true;
    // Example: a 1000-byte file whose RIFF length says 5000 gets 992.
    if (start == 12 && Get32(bytes.data() + 4) > size - 8)
        Put32(bytes.data() + 4, static_cast<uint32_t>(std::min<size_t>(size - 8, UINT32_MAX)));
    WalkWaveChunks(bytes.data(), size, start, [&bytes](const WaveChunk& chunk) {
        // Each length is patched after the walk has read it, and the walk already steps by the cut
        // length.
        if (!chunk.Whole())
            Put32(bytes.data() + chunk.at + 4, static_cast<uint32_t>(std::min<uint64_t>(chunk.room, UINT32_MAX)));
        return true;
    });
    return true;
}

String WaveOutOfBounds(uint32_t rate, uint16_t channels, uint64_t frames, uint64_t decodedBytes)
{
    if (channels < 1 || channels > kMaxWaveChannels)
        return IntToStr(channels) + " channels (at most " + IntToStr(kMaxWaveChannels) + ")";
    if (rate < uint32_t(kMinWaveRate) || rate > uint32_t(kMaxWaveRate))
        return "sample rate " + IntToStr(int64_t(rate)) + " Hz (" + IntToStr(kMinWaveRate) + " to " +
            IntToStr(kMaxWaveRate) + " Hz are played)";
    // rate is at least kMinWaveRate here; 44100 frames at 22050 Hz give 2000 ms.
    const uint64_t ms = frames * 1000 / rate;
    if (ms > uint64_t(kMaxWavePlayMs))
        return "plays " + Seconds(int64_t(std::min<uint64_t>(ms, INT64_MAX))) + " (at most " +
            Seconds(kMaxWavePlayMs) + ")";
    if (decodedBytes > uint64_t(kMaxWaveDecodedBytes))
        return "too large";
    return String();
}
