/*
 * Reads the site settings from the ini file over the struct's defaults, and keeps one shared copy
 * that Site returns by reference.
 */
#include "sitesettings.h"

#include "os/inifile.h"

SiteSettings LoadSiteSettings(const String& folder)
{
    SiteSettings s;
    // An empty folder opens the file by its bare name.
    TIniFile ini(folder.empty() ? String(kSiteSettingsFile) : folder + "/" + kSiteSettingsFile);
    s.LoginServer = ini.ReadString("LoginServer", s.LoginServer);
    // Falls back to the login server just read, so naming only LoginServer moves both.
    s.GameHost = ini.ReadString("GameHost", s.LoginServer);
    s.SiteRoot = ini.ReadString("SiteRoot", s.SiteRoot);
    s.GameSiteServer = ini.ReadString("GameSiteServer", s.GameSiteServer);
    s.RequestPort = ini.ReadInteger("RequestPort", s.RequestPort);
    s.WaitPort = ini.ReadInteger("WaitPort", s.WaitPort);
    s.GamePort = ini.ReadInteger("GamePort", s.GamePort);
    s.TrustStore = ini.ReadString("TrustStore", s.TrustStore);
    s.RevocationList = ini.ReadString("RevocationList", s.RevocationList);
    s.DiskReserveMB = ini.ReadInteger("DiskReserveMB", s.DiskReserveMB);
    return s;
}

SiteSettings& Site()
{
    static SiteSettings s;
    return s;
}
