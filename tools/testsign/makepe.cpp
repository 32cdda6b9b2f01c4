// Writes a small but well-formed 32-bit Windows program file (one data section holding the given
// text), the kind of file the authenticity check verifies. Test packages and update files are
// made from it and signed with the test certificates.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& b, size_t at, uint16_t v)
{
    b[at] = v & 0xff;
    b[at + 1] = v >> 8;
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xff;
}

std::vector<unsigned char> MakeProgram(const std::string& payload)
{
    const uint32_t fileAlign = 0x200, sectionAlign = 0x1000;
    const size_t dosSize = 64, coffAt = dosSize + 4, optAt = coffAt + 20, optSize = 0xE0;
    const size_t secAt = optAt + optSize;
    const uint32_t headersSize = fileAlign;   // everything above fits in the first block
    uint32_t rawSize = static_cast<uint32_t>((payload.size() + fileAlign - 1) / fileAlign * fileAlign);
    if (rawSize == 0) rawSize = fileAlign;
    uint32_t virtualSize = payload.empty() ? 1 : static_cast<uint32_t>(payload.size());
    uint32_t imageSize = sectionAlign + (virtualSize + sectionAlign - 1) / sectionAlign * sectionAlign;

    std::vector<unsigned char> b(headersSize + rawSize, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3c, dosSize);
    std::memcpy(&b[dosSize], "PE\0\0", 4);
    Put16(b, coffAt, 0x14c);           // i386
    Put16(b, coffAt + 2, 1);           // one section
    Put16(b, coffAt + 16, optSize);
    Put16(b, coffAt + 18, 0x0102);     // executable, 32-bit
    Put16(b, optAt, 0x10b);            // PE32
    b[optAt + 2] = 1;
    Put32(b, optAt + 8, rawSize);      // size of initialised data
    Put32(b, optAt + 16, sectionAlign);   // entry point
    Put32(b, optAt + 20, sectionAlign);   // base of code
    Put32(b, optAt + 24, sectionAlign);   // base of data
    Put32(b, optAt + 28, 0x400000);    // image base
    Put32(b, optAt + 32, sectionAlign);
    Put32(b, optAt + 36, fileAlign);
    Put16(b, optAt + 40, 4);           // operating system version
    Put16(b, optAt + 48, 4);           // subsystem version
    Put32(b, optAt + 56, imageSize);
    Put32(b, optAt + 60, headersSize);
    Put16(b, optAt + 68, 2);           // GUI subsystem
    Put32(b, optAt + 72, 0x100000);    // stack reserve
    Put32(b, optAt + 76, 0x1000);
    Put32(b, optAt + 80, 0x100000);    // heap reserve
    Put32(b, optAt + 84, 0x1000);
    Put32(b, optAt + 92, 16);          // data directories
    std::memcpy(&b[secAt], ".data", 5);
    Put32(b, secAt + 8, virtualSize);
    Put32(b, secAt + 12, sectionAlign);
    Put32(b, secAt + 16, rawSize);
    Put32(b, secAt + 20, headersSize);
    Put32(b, secAt + 36, 0xC0000040);  // initialised data, read, write
    std::memcpy(&b[headersSize], payload.data(), payload.size());
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: makepe <output file> [text it carries] [bytes of data, the text repeated]\n");
        return 2;
    }
    std::string payload = argc >= 3 ? argv[2] : "";
    if (argc == 4) {
        // A program of a given size, for transfers that take a while.
        const size_t bytes = std::strtoull(argv[3], nullptr, 10);
        const std::string unit = payload.empty() ? std::string("data ") : payload;
        payload.clear();
        payload.reserve(bytes);
        while (payload.size() < bytes)
            payload += unit;
        payload.resize(bytes);
    }
    std::vector<unsigned char> program = MakeProgram(payload);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    return out ? 0 : 1;
}
