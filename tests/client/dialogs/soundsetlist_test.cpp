// The list pages of the sound-set dialogs and the arithmetic of their progress bar, apart from
// the windows.
#include "dialogs/soundsetlist.h"

#include "core/exceptions.h"
#include "game/loginreply.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>
#include <set>

TEST(SoundSetList, NamesByCount)
{
    struct Case {
        const char* what;
        const char* text;
        const char* prefix;
        std::vector<String> names;
    };
    const Case cases[] = {
        {"two names", "count:2%cset1:Kelly%cset2:Bob%", "cset", {"Kelly", "Bob"}},
        {"any order, text around", "<html>cset2:Bob%xx count:2%cset1:Kelly%</html>", "cset", {"Kelly", "Bob"}},
        {"more counted than named", "count:3%aset1:Anna%", "aset", {"Anna", "", ""}},
        {"the first occurrence counts", "count:1%bset1:One%bset1:Two%", "bset", {"One"}},
        {"a value without its end mark", "count:1%bset1:Cheers", "bset", {""}},
        {"quantities are not names", "count:1%bset1qty:12%bset1:Party%", "bset", {"Party"}},
        {"set 1 is not set 10", "count:1%cset10:Ten%", "cset", {""}},
        {"none", "count:0%cset1:Kelly%", "cset", {}},
        {"below none", "count:-5%cset1:Kelly%", "cset", {}},
        {"blanks around the count", "count: 2 %cset1:A%cset2:B%", "cset", {"A", "B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundSetNames(c.text, c.prefix), c.names) << c.what;
}

TEST(SoundSetList, AMissingOrBadCountIsAConversionError)
{
    for (const char* text : {"cset1:Kelly%", "count:%cset1:Kelly%", "count:two%", "count:2", "count:99999999999%"})
        EXPECT_THROW(SoundSetNames(text, "cset"), EConvertError) << text;
}

TEST(SoundSetList, AHugeCountIsCappedAndQuick)
{
    QElapsedTimer t;
    t.start();
    const std::vector<String> names = SoundSetNames("count:2000000000%cset1:Kelly%cset999:Last%", "cset");
    ASSERT_EQ(names.size(), size_t(kMaxSoundSets));
    EXPECT_EQ(names.front(), "Kelly");
    EXPECT_EQ(names.back(), "Last");
    EXPECT_EQ(SoundSetCount("count:1000%"), 999);
    EXPECT_EQ(SoundSetCount("count:999%"), 999);
    EXPECT_LT(t.elapsed(), 5000);   // a guard against a hang, not a speed figure
}

TEST(SoundSetList, ShoutQuantities)
{
    const String text = "count:3%bset1:A%bset1qty:4%bset3:C%bset3qty:12%bset2:B%";
    EXPECT_EQ(SoundSetQuantity(text, 3), "12");
    EXPECT_EQ(SoundSetQuantity(text, 1), "4");
    EXPECT_EQ(SoundSetQuantity(text, 2), "");
}

// The list is read in one pass, yet reads as a search of each key from the start would: the
// first occurrence of a key counts wherever it stands (inside another key or value too), and a
// value ends at the next "%" within 1024 characters. Texts made of the keys' own pieces, in
// every order, are read alike by both.
TEST(SoundSetList, OnePassReadsAsASearchOfEachKeyFromTheStart)
{
    const std::vector<String> pieces = {"count:", "cset", "bset", "aset", "qty", "qty:", "1", "2", "0", "12",
        "999", "1000", ":", "%", "c", "x", "Kelly", " ", "count:2%", "count:3%", "cset1:", "bset2qty:"};
    std::mt19937 rng(22);
    auto reference = [](const String& text, const String& prefix) {
        std::vector<String> names;
        const int count = std::min(StrToInt(ReplyValue("count:", text)), kMaxSoundSets);
        for (int i = 1; i <= count; ++i)
            names.push_back(ReplyValue(prefix + IntToStr(i) + ":", text));
        return names;
    };
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        String text = round % 2 ? "count:" + IntToStr(int(rng() % 14)) + "%" : String();
        const int n = int(rng() % 40);
        for (int i = 0; i < n; ++i)
            text += pieces[rng() % pieces.size()];
        if (round % 97 == 0)
            text += "cset1:" + String(1100, 'v') + "%";   // a value past 1024 characters reads empty
        for (const char* prefix : {"cset", "bset", "aset"}) {
            std::vector<String> expected;
            bool bad = false;
            try {
                expected = reference(text, prefix);
            } catch (const EConvertError&) {
                bad = true;
            }
            if (bad) {
                EXPECT_THROW(SoundSetNames(text, prefix), EConvertError) << text;
                continue;
            }
            ASSERT_EQ(SoundSetNames(text, prefix), expected) << text;
            ++read;
        }
        for (int set = 1; set <= 13; ++set)
            ASSERT_EQ(SoundSetQuantity(text, set), ReplyValue("bset" + IntToStr(set) + "qty:", text)) << text;
    }
    EXPECT_GT(read, 10000) << "most texts carry a count";
}

// The reply that held the window for seconds, "count:999%" and a megabyte of one letter: 999
// empty names, read in one pass; the names of a page at the bound are all read.
TEST(SoundSetList, AMegabyteOfOneLetterAndAFullPage)
{
    const String letters = "count:999%" + String(1024 * 1024, 'c');
    TSoundSetList list(letters);
    EXPECT_EQ(list.Count(), 999);
    EXPECT_EQ(list.Names("cset"), std::vector<String>(999));
    EXPECT_EQ(list.Quantity(999), "");

    String page = "count:999%";
    for (int i = 1; i <= 999; ++i)
        page += "bset" + IntToStr(i) + ":Shout set " + IntToStr(i) + "%bset" + IntToStr(i) + "qty:" + IntToStr(i % 40) + "%";
    ASSERT_LE(int64_t(page.size()), kMaxSoundSetListBytes) << "a page of every set fits the bound";
    const std::vector<String> names = TSoundSetList(page).Names("bset");
    ASSERT_EQ(names.size(), 999u);
    EXPECT_EQ(names[0], "Shout set 1");
    EXPECT_EQ(names[998], "Shout set 999");
    EXPECT_EQ(TSoundSetList(page).Quantity(998), "38");
}

TEST(SoundSetList, ProgressIsExactForAnySize)
{
    struct Case {
        int64_t received, total;
        int position;
    };
    const int64_t GB = int64_t(1) << 30;
    const Case cases[] = {
        {0, 100, 0}, {50, 100, 50}, {100, 100, 100}, {1, 3, 33}, {2, 3, 67},
        // halves go to the even neighbour
        {1, 200, 0}, {3, 200, 2}, {5, 200, 2}, {7, 200, 4},
        // past 32 bits, where received x 100 would overflow
        {21474837, 30000000, 72}, {5 * GB, 10 * GB, 50}, {10 * GB - 1, 10 * GB, 100},
        {INT64_MAX / 2, INT64_MAX, 50}, {INT64_MAX - 1, INT64_MAX, 100},
        // kept within the bar's range
        {200, 100, 100}, {-5, 100, 0}, {5, 0, 0}, {5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundSetProgress(c.received, c.total), c.position) << c.received << "/" << c.total;
}

TEST(SoundSetList, TheFilesOfASet)
{
    const std::vector<String> caller = CallerSetFiles("cs2");
    const std::set<String> unique(caller.begin(), caller.end());
    EXPECT_EQ(caller.size(), 150u);
    EXPECT_EQ(unique.size(), 150u);
    for (const char* f : {"sounds\\cs2B1.wav", "sounds\\cs2B1a.wav", "sounds\\cs2I30.wav", "sounds\\cs2N45a.wav",
             "sounds\\cs2G46.wav", "sounds\\cs2O75.wav", "sounds\\cs2O75a.wav"})
        EXPECT_EQ(unique.count(f), 1u) << f;
    EXPECT_EQ(unique.count("sounds\\cs2B16.wav"), 0u);
    EXPECT_EQ(AnnouncerSetFiles().size(), 9u);
}
