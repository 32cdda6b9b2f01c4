/*
 * Copies arguments 1 to 3 into their fields in order and stops at the end of the list; an
 * over-long word stays empty and its position is recorded.
 */
#include "updatercommandline.h"

UpdaterCommandLine ReadUpdaterCommandLine(const std::vector<String>& args)
{
    UpdaterCommandLine c;
    String* words[] = {&c.UpdateUrl, &c.BodyFile, &c.RunFile};
    for (int i = 1; i <= 3; ++i) {
        if (static_cast<size_t>(i) >= args.size())
            break;
        const String& word = args[static_cast<size_t>(i)];
        if (word.size() > kUpdaterWordLimit)
            c.Refused.push_back(i);
        else
            *words[i - 1] = word;
    }
    return c;
}
