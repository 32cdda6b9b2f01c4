/*
 * Builds a 44-byte PCM wave header and appends sample bytes to it. MakeWav fills the data chunk
 * with a 440 Hz tone at 0.3 of full scale, MakeWavOfSize fills it with silence, and WriteWav saves
 * MakeWav's bytes to disk.
 */
#include "wavfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
// RIFF numbers are little-endian, so the low byte is written first.
void Put16(String& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(String& s, unsigned v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}
}

namespace {
String WavHeader(const WavFormat& f, unsigned dataBytes)
{
    // Bytes per frame: a mono 8-bit frame is 1 byte, a stereo 16-bit frame is 4.
    const unsigned blockAlign = static_cast<unsigned>(f.channels * f.bits / 8);
    String s = "RIFF";
    // The RIFF size counts everything after these eight bytes, which is the 36 remaining header
    // bytes plus the data.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);    // PCM
    Put16(s, static_cast<unsigned>(f.channels));
    Put32(s, static_cast<unsigned>(f.rate));
    Put32(s, static_cast<unsigned>(f.rate) * blockAlign);
    Put16(s, blockAlign);
    Put16(s, static_cast<unsigned>(f.bits));
    s += "data";
    Put32(s, dataBytes);
    return s;
}
}

String MakeWavOfSize(WavFormat f, size_t dataBytes)
{
    String s = WavHeader(f, static_cast<unsigned>(dataBytes));
    // 8-bit PCM is unsigned with 0x80 as silence, while 16-bit PCM is signed, so its silence is
    // zero bytes.
    s.append(dataBytes, f.bits == 8 ? '\x80' : '\0');
    return s;
}

String MakeWav(int ms, WavFormat f)
{
    // The frame count rounds down, and the 64-bit product keeps rate times ms from overflowing:
    // 11025 Hz for 100 ms gives 1102 frames.
    const unsigned frames = static_cast<unsigned>(static_cast<int64_t>(f.rate) * ms / 1000);
    const unsigned blockAlign = static_cast<unsigned>(f.channels * f.bits / 8);
    String s = WavHeader(f, frames * blockAlign);
    for (unsigned i = 0; i < frames; ++i) {
        // With v within ±0.3, 8-bit samples stay within about 90..166 and 16-bit samples within
        // about ±9830.
        double v = 0.3 * std::sin(2 * M_PI * 440.0 * i / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 8)
                s += static_cast<char>(static_cast<unsigned char>(128 + v * 127));
            else
                Put16(s, static_cast<unsigned>(static_cast<int16_t>(v * 32767)) & 0xFFFF);
        }
    }
    return s;
}

void WriteWav(const String& path, int ms, WavFormat format)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << MakeWav(ms, format);
}
