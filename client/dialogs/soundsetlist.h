#pragma once
// The list pages of the sound-set dialogs, apart from the windows: items key + value + "%",
// "count:" giving the number of sets, then one name per set ("cset1:", "bset1:", "aset1:") and,
// for shout sets, the number of shout files ("bset1qty:").
#include "core/sysutils.h"

#include <cstdint>
#include <vector>

// A list page is a few hundred bytes, a page of every set the lists can name some tens of
// kilobytes; a reply past this is no list and is refused before it is read.
constexpr int64_t kMaxSoundSetListBytes = 64 * 1024;

// No list page offers more sets than this; a larger count is read as this many, so a count of
// two thousand million does not keep the client looking up names that are not there.
constexpr int kMaxSoundSets = 999;

// A list page read in one pass over its text: every key the lists use ("count:", "cset" / "bset"
// / "aset" + i + ":", "bset" + i + "qty:", i = 1..kMaxSoundSets) is found where it first occurs,
// as a search from the start would find it, whatever the length of the text. A value is what
// follows its key, within 1024 characters, up to the next "%"; a missing key reads empty.
class TSoundSetList {
public:
    explicit TSoundSetList(const String& text);
    // The count as StrToInt reads it, at most kMaxSoundSets; EConvertError when it is missing
    // or not a decimal number.
    int Count() const;
    // Names of sets 1..Count() under keyPrefix ("cset", "bset" or "aset").
    std::vector<String> Names(const String& keyPrefix) const;
    // The value of "bset" + n + "qty:".
    String Quantity(int n) const;

private:
    enum Key { kCset, kBset, kAset, kQty, kKeys };
    String ValueAt(size_t at) const;
    String text_;
    size_t count_;
    // Where the value of each key begins (npos: the key is not there), by key and set number.
    std::vector<size_t> found_[kKeys];
};

// The number of sets: the "count:" value, at most kMaxSoundSets; 0 or less means none. A
// missing or non-decimal count raises EConvertError.
int SoundSetCount(const String& listText);
// The display names of sets 1..count, each the value of keyPrefix + i + ":" (empty when the
// key is missing). Raises EConvertError for a bad count before any name is read.
std::vector<String> SoundSetNames(const String& listText, const String& keyPrefix);
// The number of shout files of shout set n, as the list page gives it ("bset" + n + "qty:").
String SoundSetQuantity(const String& listText, int n);

// Position of a download's progress bar: received x 100 / total rounded to the nearest
// integer (halves to the even neighbour), exact for any size and kept within 0..100; total
// must be above 0.
int SoundSetProgress(int64_t received, int64_t total);

// The 150 wave files of a caller set in the sound folder: prefix + letter + number + ".wav"
// and + "a.wav" for B1..B15, I16..I30, N31..N45, G46..G60 and O61..O75.
std::vector<String> CallerSetFiles(const String& prefix);
// The nine fixed files of an announcer set in the sound folder.
std::vector<String> AnnouncerSetFiles();
