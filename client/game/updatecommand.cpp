#include "updatecommand.h"

#include "os/shell.h"

std::vector<String> UpdaterArguments(const String& updateUrl)
{
    return {updateUrl, kUpdateBodyFile, kUpdateBodyFile};
}

String UpdateUrlRefusal(const String& updateUrl)
{
    if (updateUrl.empty())
        return "the login server named no download address.";
    const size_t line = updateUrl.size() + 2 * (1 + String(kUpdateBodyFile).size());
    if (updateUrl.size() > kUpdaterWordLimit || line > kUpdaterLineLimit)
        return "the download address is longer than " +
            IntToStr(kUpdaterLineLimit - (line - updateUrl.size())) + " characters.";
    // A blank or a quote would let the address name another file than the one fetched.
    if (!shell::IsWebAddress(updateUrl))
        return "the download address is not a plain web address.";
    return String();
}
