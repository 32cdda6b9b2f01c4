#include "fontset.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <string>
#include <sys/stat.h>

namespace {
// Where distributions install the family (Debian's fonts-liberation and fonts-liberation2,
// then the layouts of other systems).
constexpr const char* kFolders[] = {
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/liberation2",
    "/usr/share/fonts/liberation",
    "/usr/share/fonts/liberation-sans",
    "/usr/local/share/fonts/liberation",
};

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The same resolution as the tests' font configuration: the faces the forms name and the generic
// names within the family, any other name the sans face, grey antialiasing of the unhinted outlines:
// glyphs keep the widths the family shares with the faces it stands in for, and no hinter runs over
// every glyph the first time it is measured or drawn.
std::string Configuration(const std::string& folder)
{
    std::string alias;
    const char* twins[][2] = {
        {"Arial", "Liberation Sans"},           {"MS Sans Serif", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& t : twins)
        alias += std::string("<alias binding=\"same\"><family>") + t[0] + "</family><prefer><family>" + t[1] +
                 "</family></prefer></alias>";
    const char* generic[][2] = {
        {"sans-serif", "Liberation Sans"}, {"serif", "Liberation Serif"}, {"monospace", "Liberation Mono"}};
    for (const auto& g : generic)
        alias += std::string("<alias><family>") + g[0] + "</family><prefer><family>" + g[1] +
                 "</family></prefer></alias>";
    return "<?xml version=\"1.0\"?><fontconfig><dir>" + folder +
           "</dir><cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>" + alias +
           "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>Liberation Sans</string>"
           "</edit></match>"
           "<match target=\"font\">"
           "<edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>"
           "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>"
           "<edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>"
           "<edit name=\"autohint\" mode=\"assign\"><bool>false</bool></edit>"
           "<edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>"
           "<edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit>"
           "<edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>"
           "</match></fontconfig>";
}
}

const char* LiberationFontFolder()
{
    for (const char* f : kFolders)
        if (IsFile(std::string(f) + "/LiberationSans-Regular.ttf") && IsFile(std::string(f) + "/LiberationSans-Bold.ttf"))
            return f;
    return "";
}

bool UseProgramFontSet()
{
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH"))
        return false;
    std::string folder = LiberationFontFolder();
    if (folder.empty())
        return false;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    std::string xml = Configuration(folder);
    bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
              FcConfigBuildFonts(config);
    if (ok) {
        FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        ok = fonts && fonts->nfont > 0;
    }
    // The current configuration holds its own reference; without one the system's stays.
    if (ok)
        ok = FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return ok;
}
