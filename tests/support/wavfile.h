#pragma once
// Builds small PCM wave files for tests of sound playback: a tone of a given length in the
// format asked for.
#include "core/sysutils.h"

struct WavFormat {
    int rate = 11025;
    int bits = 8;       // 8 or 16
    int channels = 1;
};

// The bytes of a RIFF/WAVE file holding ms milliseconds of a tone.
String MakeWav(int ms, WavFormat format = WavFormat());
// The bytes of a PCM wave file in the format asked for whose data chunk holds dataBytes bytes of
// silence, whatever that makes its play time (a rate of 1 Hz and 6,000 bytes play 100 minutes).
String MakeWavOfSize(WavFormat format, size_t dataBytes);
// Writes MakeWav into a file (folders created as needed).
void WriteWav(const String& path, int ms, WavFormat format = WavFormat());
