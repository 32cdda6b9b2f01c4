// Language files of any content: line k fills slot k of the table exactly as the file format
// says, a malformed line or one past the table is passed over and counted, no text is longer
// than its bound, and a lookup answers the first slot holding the id, or "-".
#include "game/langutils.h"
#include "support/check.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// A plain decimal integer, with an optional sign, that fits an int.
bool DecimalId(const std::string& s, int& id)
{
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size())
        return false;
    long long v = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9')
            return false;
        v = v * 10 + (s[k] - '0');
        if (v > 1LL + INT_MAX)
            return false;
    }
    if (s[0] == '-')
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    id = int(v);
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string contents(reinterpret_cast<const char*>(data), size);
    // What the table must hold afterwards, line by line.
    std::vector<TextSlot> expected(kTextSlots);
    int malformed = 0;
    size_t pos = 0;
    for (int k = 0; pos < contents.size(); ++k) {
        size_t end = contents.find('\n', pos);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= 2)
            continue;
        const size_t blank = line.find(' ');
        int id = 0;
        if (k >= kTextSlots || blank == std::string::npos || !DecimalId(line.substr(0, blank), id)) {
            ++malformed;
            continue;
        }
        expected[size_t(k)] = {id, line.substr(blank + 1, size_t(kMaxTextLength))};
    }

    ClearTexts();
    FUZZ_CHECK(LoadTextsFrom(String(contents)) == malformed);
    for (int k = 0; k < kTextSlots; ++k) {
        const TextSlot& s = TextSlotAt(k);
        FUZZ_CHECK(s.Id == expected[size_t(k)].Id && s.Text == expected[size_t(k)].Text);
        FUZZ_CHECK(s.Text.size() <= size_t(kMaxTextLength));
    }
    // The first slot holding an id answers it; an id no slot holds (id 0 aside, which every
    // empty slot holds) answers "-".
    for (int k = 0; k < kTextSlots; ++k) {
        const int id = expected[size_t(k)].Id;
        int first = 0;
        while (expected[size_t(first)].Id != id)
            ++first;
        FUZZ_CHECK(GetText(id) == expected[size_t(first)].Text);
        FUZZ_CHECK(HasText(id));
    }
    for (int id : {-1, 1, 10, 100, 1300, INT_MAX, INT_MIN}) {
        bool held = false;
        for (const TextSlot& s : expected)
            held = held || s.Id == id;
        FUZZ_CHECK(HasText(id) == held);
        if (!held)
            FUZZ_CHECK(GetText(id) == "-");
    }
    return 0;
}
