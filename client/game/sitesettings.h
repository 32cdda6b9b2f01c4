#pragma once
// Where the client finds its service: the built-in login server, game host, the game site's
// root address and web server, and the ports. Read from "plwin32.ini" beside the program, so
// a local test host can stand in without privileged ports.
#include "core/sysutils.h"

struct SiteSettings {
    String LoginServer = "localhost";   // web login and sound-set lists; "host:port" for another port
    String GameHost = "localhost";      // the three game-host channels
    String SiteRoot = "http://localhost/";
    String GameSiteServer = "localhost";   // sound-set packages
    int RequestPort = 1000;
    int WaitPort = 9990;
    int GamePort = 6000;
    String TrustStore;                  // certificates that downloaded programs must be signed under
    String RevocationList;              // revoked certificates (PEM lists); empty: none checked
    int DiskReserveMB = 64;             // a downloaded package never leaves less free on the disk
};

constexpr const char* kSiteSettingsFile = "plwin32.ini";

// Reads the file from the given folder (the program folder); missing keys keep their defaults.
// When the file names a login server but no game host, the game host is the login server.
SiteSettings LoadSiteSettings(const String& folder);

// The settings in force (loaded at start-up; tests may replace them).
SiteSettings& Site();
