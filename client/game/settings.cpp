#include "settings.h"

#include "core/exceptions.h"
#include "core/files.h"
#include "mainstate.h"
#include "os/dataprotect.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Every key of the line, in the order they are written.
const char* const kSettingsKeys[] = {"UN:", "WS:", "AL:", "DM:", "SO:", "V0:", "V1:", "V2:", "V3:",
    "V4:", "V5:", "V6:", "V7:", "V8:", "V9:"};
}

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

String UnprotectPassword(const String& stored, bool* unreadable, bool* keyExposed)
{
    if (unreadable)
        *unreadable = false;
    if (keyExposed)
        *keyExposed = false;
    if (Pos(kProtectedMarker, stored) != 1)
        return stored;
    auto bytes = dataprotect::FromHex(Copy(stored, Length(kProtectedMarker) + 1, Length(stored)));
    dataprotect::KeyState key = dataprotect::KeyState::Usable;
    auto plain = bytes ? dataprotect::Unprotect(*bytes, &key) : std::nullopt;
    if (plain)
        return *plain;
    if (unreadable)
        *unreadable = true;
    if (keyExposed)
        *keyExposed = key == dataprotect::KeyState::Exposed;
    return String();
}

String StoredValue(const String& value)
{
    return value.substr(0, value.find_first_of("#\r\n"));
}

String StoredHostValue(const String& value)
{
    String v = StoredValue(value);
    size_t cut = String::npos;
    for (const char* key : kSettingsKeys)
        cut = std::min(cut, v.find(key));
    return v.substr(0, cut);
}

bool SettingsLineDamaged(const String& line)
{
    if (line.empty() || line.find('\0') != String::npos || line.back() != '#')
        return true;
    bool anyKey = false;
    for (const char* key : kSettingsKeys) {
        const size_t p = line.find(key);
        if (p == String::npos)
            continue;
        anyKey = true;
        const size_t hash = line.find('#', p + 3);
        // The protected password is read whatever its length; every other value within its
        // window.
        if (hash == String::npos || (String(key) != "V7:" && hash - (p + 3) >= 256))
            return true;
    }
    return !anyKey;
}

namespace {
// A login server as the request can take it: a host name or address with its port, no blank,
// no control character, nothing outside plain ASCII.
bool UsableLoginServer(const String& server)
{
    return !server.empty() && std::all_of(server.begin(), server.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7f;
    });
}
}

String ReadSettingsLine(MainWindowState& s, const String& line, SettingsReadNotes* notes)
{
    SettingsReadNotes found;
    found.Damaged = SettingsLineDamaged(line);
    s.UserName = ConfigValue("UN:", line);
    // Without a login server that the request can use, no login could ever go out: the built-in
    // one stays, and the next save writes it.
    const String webServer = ConfigValue("WS:", line);
    if (UsableLoginServer(webServer))
        s.WebServer = webServer;
    else if (!webServer.empty())
        found.Damaged = true;
    s.AutoDaubSetting = ConfigValue("DM:", line);
    s.SoundOn = ConfigValue("SO:", line);
    s.ConfigV0 = ConfigValue("V0:", line);
    s.AskPassword = ConfigValue("V6:", line);
    if (s.AskPassword == "FALSE") {
        // The protected value is far longer than the other items' window; a plain one from an
        // older file is read like every other item.
        String v7 = ConfigValue("V7:", line, 0);
        if (Pos(kProtectedMarker, v7) == 1)
            s.Password = UnprotectPassword(v7, &found.PasswordUnreadable, &found.KeyExposed);
        else
            s.Password = ConfigValue("V7:", line);
        // A remembered password whose item is missing or never closed is lost as well.
        const size_t p7 = line.find("V7:");
        if (p7 == String::npos || line.find('#', p7) == String::npos)
            found.PasswordUnreadable = true;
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
    if (notes)
        *notes = found;
    return ConfigValue("V8:", line);
}

String BuildSettingsLine(const MainWindowState& s, bool* passwordDropped)
{
    String ask = StoredValue(s.AskPassword);
    String v7;
    bool dropped = false;
    if (s.AskPassword == "FALSE") {
        try {
            v7 = ProtectPassword(s.Password);
        } catch (const Exception&) {
            // Never in the clear: without a key the password is not remembered, and the next
            // start asks for it.
            ask = "TRUE";
            dropped = true;
        }
    }
    if (passwordDropped)
        *passwordDropped = dropped;
    // The alias and the news address come from the hosts; the rest is the player's own.
    return "UN:" + StoredValue(s.UserName) + "#WS:" + StoredValue(s.WebServer) + "#AL:" +
           StoredHostValue(s.Alias) + "#DM:" + StoredValue(s.AutoDaubSetting) + "#SO:" +
           StoredValue(s.SoundOn) + "#V0:" + StoredValue(s.ConfigV0) + "#V1:" +
           StoredValue(s.BingoSetPrefix) + "#V2:" + IntToStr(s.BingoSetIndex) + "#V3:" +
           StoredValue(s.CallerSetPrefix) + "#V4:" + IntToStr(s.BingoSetCount) + "#V5:" +
           StoredHostValue(s.LastNewsUrl) + "#V6:" + ask + "#V7:" + v7 + "#V8:#V9:#";
}

namespace {
String ErrorText(int error) { return std::strerror(error); }

// A fresh temporary file: made anew, never opened through a link or over a file left behind.
// Without one, refused tells whether the folder refused the name (no right to make it there, a
// name too long, a folder in its place) rather than having no room for it.
int CreateTemporary(const String& temp, bool& refused)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        const int error = errno;
        refused = error == EACCES || error == EPERM || error == ENAMETOOLONG || error == EEXIST ||
                  error == EISDIR || error == ELOOP;
        if (error != EEXIST)
            return -1;
        // A leftover of an earlier run, or a planted link: removing a link leaves its target
        // alone. A folder in its place stays, and the save goes another way.
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || ::unlink(temp.c_str()) != 0)
            return -1;
    }
    return -1;
}

// The old way, for a folder that takes no new file: the file itself is overwritten.
bool RewriteInPlace(const String& target, const String& data)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = WriteAllToFd(fd, data.data(), data.size()) && ::ftruncate(fd, off_t(data.size())) == 0;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}
}

namespace {
bool WriteSettingsFileOrSay(const String& fileName, const String& line, String& why)
{
    String target = LocalPath(fileName);
    // A file the player made read-only stays as it is.
    if (FileExists(target) && ::access(target.c_str(), W_OK) != 0) {
        why = "the file is read-only (" + ErrorText(errno) + ")";
        return false;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const String data = line + "\r\n";
    String temp = target + ".tmp";
    bool refused = false;
    int fd = CreateTemporary(temp, refused);
    if (fd < 0) {
        why = ErrorText(errno);
        // Overwriting in place on a full disk could cut the old file short: only a folder that
        // refuses new names takes the old way.
        if (!exists || !refused)
            return false;
        if (RewriteInPlace(target, data))
            return true;
        why = ErrorText(errno);
        return false;
    }
    // The first failure is the one the player hears of.
    bool ok = true;
    auto step = [&](auto&& action) {
        if (!ok)
            return;
        errno = 0;
        ok = action();
        if (!ok)
            why = ErrorText(errno ? errno : EIO);
    };
    if (exists) {
        // The new file takes the place of the old one with its permissions, and with its owner
        // where the rights allow (else it stays the writer's).
        step([&] { return ::fchmod(fd, old.st_mode & 07777) == 0; });
        [[maybe_unused]] int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
    step([&] { return WriteAllToFd(fd, data.data(), data.size()); });
    step([&] { return ::fsync(fd) == 0; });
    // Closed whatever came before.
    errno = 0;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = ErrorText(errno ? errno : EIO);
    }
    step([&] { return std::rename(temp.c_str(), target.c_str()) == 0; });
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}
}

bool WriteSettingsFile(const String& fileName, const String& line, String* why)
{
    String reason;
    const bool ok = WriteSettingsFileOrSay(fileName, line, reason);
    if (why)
        *why = ok ? String() : reason;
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
