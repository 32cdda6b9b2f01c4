#pragma once
// The RIFF/WAVE form as the wave reader takes it: where its chunks begin, the one walk over
// them, what the header says about the sound, and the bounds a sound must keep. Nothing here
// decodes a sound or needs an audio library: the player, the fetcher's check of an arrived
// sound and the check that a fetched file is whole all read the form through this walk, so
// they agree on where every chunk is.
#include "core/sysutils.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

// The bounds of a sound the player takes, whatever its file claims: the file's size, its sample
// rate and channels, how long it plays and what it decodes to. A file outside them is refused
// (mpeInvalidFile) before its sound is read, so a small file of a very low rate cannot ask
// for gigabytes of converted sound. The program's own sounds last a few seconds.
constexpr int64_t kMaxWaveFileBytes = 32 * 1024 * 1024;
constexpr int64_t kMaxWaveDecodedBytes = 32 * 1024 * 1024;
constexpr int kMinWaveRate = 4000;
constexpr int kMaxWaveRate = 96000;
constexpr int kMaxWaveChannels = 8;
constexpr int kMaxWavePlayMs = 120 * 1000;

// Where the first chunk of a wave form begins, from its first bytes (up to 12 of them, of
// which `bytes` are there): 12 after a RIFF header of the WAVE form, 4 for a wave form whose
// RIFF header is missing (which the reader also takes), 0 when it is no wave form at all.
size_t WaveFormStart(const uint8_t* head, size_t bytes);

// One chunk of the form as the walk meets it.
struct WaveChunk {
    uint8_t id[4];
    uint64_t at;         // where its 8-byte header begins
    uint32_t declared;   // the length its header gives
    uint64_t room;       // the bytes that really follow its header
    uint64_t length;     // the declared length cut to that room
    bool Is(const char* name) const;
    bool Whole() const { return declared <= room; }
};

// Reads the 8-byte header of the chunk at `at`; false when it cannot be read.
using WaveChunkHeaderReader = std::function<bool(uint64_t at, uint8_t (&header)[8])>;
// Sees one chunk; false stops the walk there.
using WaveChunkVisitor = std::function<bool(const WaveChunk&)>;

// Walks the chunks of a form of `size` bytes from `at` (see WaveFormStart) to the end or
// until the visitor stops: each next chunk follows the last one's length cut to its room and
// its pad byte, as the reader steps. False when a chunk's header could not be read.
bool WalkWaveChunks(uint64_t size, uint64_t at, const WaveChunkHeaderReader& read, const WaveChunkVisitor& visit);
// The same walk over bytes in memory.
bool WalkWaveChunks(const uint8_t* data, size_t size, size_t at, const WaveChunkVisitor& visit);

// What a wave file's header says about its sound, read chunk by chunk from the file itself,
// so that nothing of the sound is read before its cost is known.
struct WaveHeader {
    bool fmt = false;
    bool data = false;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    uint64_t dataBytes = 0;   // as far as the file really holds them
};

// Reads the header of the file in `in` (of `size` bytes) as the wave reader does (the first
// "fmt " of 16 bytes or more, the first "data" after it). False when the file is no RIFF/WAVE
// form at all or cannot be read.
bool ReadWaveHeader(std::istream& in, uint64_t size, WaveHeader& h);

// The file's bytes, with the length of every RIFF chunk cut to the bytes that really follow it:
// the wave decoder reserves a chunk's declared length before it reads, so a damaged header
// would otherwise make it ask for gigabytes. A file cut short stays playable as far as it goes.
bool ReadWaveBytes(std::istream& in, uint64_t fileSize, std::vector<uint8_t>& bytes);

// The bounds of a sound above, applied to what its header says before
// anything is read and again to what the decoder made of it before it is converted. Empty when
// the sound is within them, else why not.
String WaveOutOfBounds(uint32_t rate, uint16_t channels, uint64_t frames, uint64_t decodedBytes);
