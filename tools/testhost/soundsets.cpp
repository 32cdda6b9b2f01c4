// The sound sets the test host offers: the three list pages, the packages of the sets (made and
// signed in the build folder by the test set-up; some are left unsigned or altered on purpose),
// and the news document.
#include "testhost.h"

#include <QFile>
#include <algorithm>

namespace {
struct SoundSetPage {
    const char* path;      // lower case
    const char* text;
};

// Each set's package is its key's name + ".exe"; the lists name the broken ones plainly.
const SoundSetPage kPages[] = {
    {"/divozerev/clist.asp",
        "count:4%cset1:Kelly (classic caller)%cset2:Bingo Bob%cset3:Unsigned package (test)%"
        "cset4:Altered package (test)%"},
    {"/divozerev/blist.asp",
        "count:3%bset1:Cheers and Whistles%bset1qty:3%bset2:Party Horns%bset2qty:5%"
        "bset3:Unsigned package (test)%bset3qty:2%"},
    {"/divozerev/alist.asp",
        "count:3%aset1:Anna at the Hall%aset2:Ben on the Pier%aset3:Altered package (test)%"},
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool ReadWhole(const std::string& path, std::string& out)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = f.readAll();
    out.assign(content.constData(), content.size());
    return true;
}

// "/sounds/cset2.exe" -> "cset2.exe"; anything but a set's package name gives "".
std::string PackageName(const std::string& lowerPath)
{
    const std::string prefix = "/sounds/";
    if (lowerPath.rfind(prefix, 0) != 0)
        return std::string();
    const std::string name = lowerPath.substr(prefix.size());
    if (name.size() < 9 || name.size() > 12 || name.compare(name.size() - 4, 4, ".exe") != 0)
        return std::string();
    const std::string kind = name.substr(0, 4);
    if (kind != "cset" && kind != "bset" && kind != "aset")
        return std::string();
    for (size_t i = 4; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9')
            return std::string();
    return name;
}
}

bool TestHost::ServeSoundSets(const std::string& method, const std::string& path, std::string& reply,
    int& status) const
{
    if (method != "GET")
        return false;
    const std::string lower = Lower(path);
    for (const SoundSetPage& page : kPages)
        if (lower == page.path) {
            reply = Hostile("letter-list") ? LetterList() : page.text;
            return true;
        }
    if (!o_.PackagesFolder.empty()) {
        const std::string package = PackageName(lower);
        if (!package.empty()) {
            if (!ReadWhole(o_.PackagesFolder + "/" + package, reply))
                status = 404;
            return true;
        }
    }
    if (!o_.NewsFile.empty() && lower == "/news/default.rtf") {
        if (!ReadWhole(o_.NewsFile, reply))
            status = 404;
        return true;
    }
    return false;
}
