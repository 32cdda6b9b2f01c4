#include "settings.h"

#include "core/files.h"
#include "mainstate.h"
#include "os/dataprotect.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

String ConfigValue(const String& key, const String& line, int window)
{
    int p = Pos(key, line);
    if (p == 0)
        return String();
    String piece = window > 0 ? Copy(line, p + Length(key), window) : Copy(line, p + Length(key), Length(line));
    int hash = Pos("#", piece);
    return hash == 0 ? String() : Copy(piece, 1, hash - 1);
}

String ProtectPassword(const String& password)
{
    return kProtectedMarker + dataprotect::ToHex(dataprotect::Protect(password));
}

String UnprotectPassword(const String& stored)
{
    if (Pos(kProtectedMarker, stored) != 1)
        return stored;
    auto bytes = dataprotect::FromHex(Copy(stored, Length(kProtectedMarker) + 1, Length(stored)));
    if (!bytes)
        return String();
    auto plain = dataprotect::Unprotect(*bytes);
    return plain ? *plain : String();
}

String ReadSettingsLine(MainWindowState& s, const String& line)
{
    s.UserName = ConfigValue("UN:", line);
    s.WebServer = ConfigValue("WS:", line);
    s.AutoDaubSetting = ConfigValue("DM:", line);
    s.SoundOn = ConfigValue("SO:", line);
    s.ConfigV0 = ConfigValue("V0:", line);
    s.AskPassword = ConfigValue("V6:", line);
    if (s.AskPassword == "FALSE") {
        // The protected value is far longer than the other items' window.
        s.Password = UnprotectPassword(ConfigValue("V7:", line, 0));
    } else {
        s.Password.clear();
        s.AskPassword = "TRUE";
    }
    s.BingoSetIndex = 0;
    s.BingoSetPrefix.clear();
    s.CallerSetPrefix.clear();
    String v3 = ConfigValue("V3:", line);
    if (Length(v3) >= 2)
        s.CallerSetPrefix = v3;
    String v1 = ConfigValue("V1:", line);
    if (Length(v1) >= 3) {
        s.BingoSetPrefix = v1;
        // A number the client never writes is read as 0 instead of abandoning the start-up.
        s.BingoSetCount = StrToIntDef(ConfigValue("V4:", line), 0);
        String v2 = ConfigValue("V2:", line);
        if (!v2.empty())
            s.BingoSetIndex = StrToIntDef(v2, 0);
    }
    s.LastNewsUrl = ConfigValue("V5:", line);
    return ConfigValue("V8:", line);
}

String BuildSettingsLine(const MainWindowState& s)
{
    String v7 = s.AskPassword == "FALSE" ? ProtectPassword(s.Password) : String();
    return "UN:" + s.UserName + "#WS:" + s.WebServer + "#AL:" + s.Alias + "#DM:" + s.AutoDaubSetting +
           "#SO:" + s.SoundOn + "#V0:" + s.ConfigV0 + "#V1:" + s.BingoSetPrefix + "#V2:" +
           IntToStr(s.BingoSetIndex) + "#V3:" + s.CallerSetPrefix + "#V4:" + IntToStr(s.BingoSetCount) +
           "#V5:" + s.LastNewsUrl + "#V6:" + s.AskPassword + "#V7:" + v7 + "#V8:#V9:#";
}

bool WriteSettingsFile(const String& fileName, const String& line)
{
    String target = LocalPath(fileName);
    // A file the player made read-only stays as it is.
    if (FileExists(target) && ::access(target.c_str(), W_OK) != 0)
        return false;
    String temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    String data = line + "\r\n";
    size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool ReadSettingsFile(const String& fileName, String& line)
{
    if (!FileExists(fileName))
        return false;
    std::ifstream in(LocalPath(fileName), std::ios::binary);
    if (!in)
        return false;
    line.clear();
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
