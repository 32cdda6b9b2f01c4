/*
 * Reads the list pages of the sound-set dialogs by indexing each page once. The constructor scans
 * every ":" and records where each key's value begins, so Count, Names and Quantity only cut
 * values out at those offsets. Each free function builds a fresh TSoundSetList for its call. The
 * rest of the code computes a rounded progress percentage and lists the wave file names of caller
 * and announcer sets.
 */
#include "soundsetlist.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kNone = String::npos;
// A value is read at most this many characters past its key; a "%" that lies further on leaves the
// value empty.
constexpr size_t kValueLength = 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}

TSoundSetList::TSoundSetList(const String& text) : text_(text), count_(kNone)
{
    // Each key's table has one slot per set number 0..kMaxSoundSets, so a set number of one to
    // three digits without a leading zero (1..999) indexes it directly.
    for (auto& f : found_)
        f.assign(kMaxSoundSets + 1, kNone);
    // Every key ends in ":", and the letters and digits before a ":" say which key ends there:
    // "count", or a prefix, the set's number (no leading zero) and for quantities "qty". Each
    // ":" is looked at once, a few characters back, so the pass is linear in the text; the
    // first ":" of a key is its first occurrence, since all its occurrences are as long.
    for (size_t colon = text_.find(':'); colon != kNone; colon = text_.find(':', colon + 1)) {
        if (colon >= 5 && text_.compare(colon - 5, 5, "count") == 0) {
            if (count_ == kNone)
                count_ = colon + 1;
            continue;
        }
        size_t end = colon;
        const bool qty = end >= 3 && text_.compare(end - 3, 3, "qty") == 0;
        if (qty)
            end -= 3;
        size_t digits = end;
        // Stepping back as far as four digits lets a fourth digit be seen, so the check below
        // rejects a number of four or more digits instead of reading only its last three.
        while (digits > 0 && end - digits < 4 && IsDigit(text_[digits - 1]))
            --digits;
        const size_t n = end - digits;
        // For "bset12qty:" at the start of the text, the colon is at 9, end becomes 6, digits
        // stops at 4, n is 2 and the set is 12. A digits value below 4 leaves no room for the
        // four-letter prefix.
        if (n == 0 || n > 3 || text_[digits] == '0' || (digits > 0 && IsDigit(text_[digits - 1])) || digits < 4)
            continue;
        const int set = std::stoi(text_.substr(digits, n));
        int key = -1;
        if (text_.compare(digits - 4, 4, "bset") == 0)
            key = qty ? kQty : kBset;
        else if (qty)
            continue;
        else if (text_.compare(digits - 4, 4, "cset") == 0)
            key = kCset;
        else if (text_.compare(digits - 4, 4, "aset") == 0)
            key = kAset;
        if (key >= 0 && found_[key][size_t(set)] == kNone)
            found_[key][size_t(set)] = colon + 1;
    }
}

String TSoundSetList::ValueAt(size_t at) const
{
    if (at == kNone)
        return String();
    // At the very end of the text, room is 0 and memchr finds nothing, so the value reads empty.
    // The "%" is never part of the value: "count:3%" gives "3".
    const size_t room = std::min(kValueLength, text_.size() - at);
    const void* end = std::memchr(text_.data() + at, '%', room);
    if (!end)
        return String();
    return text_.substr(at, size_t(static_cast<const char*>(end) - (text_.data() + at)));
}

int TSoundSetList::Count() const { return std::min(StrToInt(ValueAt(count_)), kMaxSoundSets); }

std::vector<String> TSoundSetList::Names(const String& keyPrefix) const
{
    const int count = Count();
    // An unknown prefix still yields Count() entries, each of them empty.
    const int key = keyPrefix == "cset" ? kCset : keyPrefix == "bset" ? kBset : keyPrefix == "aset" ? kAset : -1;
    std::vector<String> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(key < 0 ? String() : ValueAt(found_[key][size_t(i)]));
    return names;
}

String TSoundSetList::Quantity(int n) const
{
    if (n < 1 || n > kMaxSoundSets)
        return String();
    return ValueAt(found_[kQty][size_t(n)]);
}

int SoundSetCount(const String& listText) { return TSoundSetList(listText).Count(); }

std::vector<String> SoundSetNames(const String& listText, const String& keyPrefix)
{
    return TSoundSetList(listText).Names(keyPrefix);
}

String SoundSetQuantity(const String& listText, int n) { return TSoundSetList(listText).Quantity(n); }

int SoundSetProgress(int64_t received, int64_t total)
{
    if (total <= 0 || received <= 0)
        return 0;
    if (received >= total)
        return 100;
    // received < total here, so received x 100 stays far inside 128 bits.
    const __int128 product = static_cast<__int128>(received) * 100;
    int64_t q = static_cast<int64_t>(product / total);
    const __int128 twiceRest = (product % total) * 2;
    // A half goes to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and
    // gives 38.
    if (twiceRest > total || (twiceRest == total && (q & 1) != 0))
        ++q;
    // Rounding can reach 100 below the total: 999 of 1000 is 99.9 and gives 100.
    return static_cast<int>(std::clamp<int64_t>(q, 0, 100));
}

std::vector<String> CallerSetFiles(const String& prefix)
{
    static const char kLetters[] = "BINGO";
    std::vector<String> files;
    // For each number m, the five plain files come first, then the five "a" files. For m = 1 these
    // are B1, I16, N31, G46 and O61.
    for (int m = 1; m <= 15; ++m) {
        for (const char* ending : {".wav", "a.wav"})
            for (int col = 0; col < 5; ++col)
                files.push_back("sounds\\" + prefix + kLetters[col] + IntToStr(m + 15 * col) + ending);
    }
    return files;
}

std::vector<String> AnnouncerSetFiles()
{
    std::vector<String> files;
    for (const char* name : {"welcome", "lastcall", "loginok", "nextgameis", "nosales", "reconnect",
             "saleson", "starting", "bingo"})
        files.push_back(String("sounds\\") + name + ".wav");
    return files;
}
