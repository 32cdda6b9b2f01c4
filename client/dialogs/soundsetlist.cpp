#include "soundsetlist.h"

#include "game/loginreply.h"

#include <algorithm>

int SoundSetCount(const String& listText)
{
    const int count = StrToInt(ReplyValue("count:", listText));
    return std::min(count, kMaxSoundSets);
}

std::vector<String> SoundSetNames(const String& listText, const String& keyPrefix)
{
    const int count = SoundSetCount(listText);
    std::vector<String> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(ReplyValue(keyPrefix + IntToStr(i) + ":", listText));
    return names;
}

String SoundSetQuantity(const String& listText, int n)
{
    return ReplyValue("bset" + IntToStr(n) + "qty:", listText);
}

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
    if (twiceRest > total || (twiceRest == total && (q & 1) != 0))
        ++q;
    return static_cast<int>(std::clamp<int64_t>(q, 0, 100));
}

std::vector<String> CallerSetFiles(const String& prefix)
{
    static const char kLetters[] = "BINGO";
    std::vector<String> files;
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
