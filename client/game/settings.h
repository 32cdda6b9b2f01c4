#pragma once
// The player's settings file "defaults.cfg": one line of "key" + value items joined by "#" in a
// fixed order. The remembered password is stored protected for the current user.
#include "core/sysutils.h"

struct MainWindowState;

constexpr const char* kSettingsFile = "defaults.cfg";
// Marks a protected password value; what follows is hexadecimal.
constexpr const char* kProtectedMarker = "~DP1~";

// The value after the first occurrence of key, up to the next "#" within window characters;
// empty when the key is absent or no "#" follows in time.
String ConfigValue(const String& key, const String& line, int window = 256);

// The password as stored under "V7:" (protected) and back. A value without the marker is a plain
// password from an older file; a marked value that cannot be read (another user, a key that is
// missing, cut or readable by others) yields "", and unreadable (if given) tells so.
String ProtectPassword(const String& password);
String UnprotectPassword(const String& stored, bool* unreadable = nullptr, bool* keyExposed = nullptr);

// A value as it may stand in the line: cut at its first "#" or line break, which would end the
// item or the line, so what is written is what reads back.
String StoredValue(const String& value);
// A value that came from the game host or the login server: also cut before the first text of a
// settings key, which the reader would otherwise take for that key.
String StoredHostValue(const String& value);

// What reading a settings line found besides the fields.
struct SettingsReadNotes {
    // The line is not whole: empty, garbled or cut (SettingsLineDamaged), or its login server
    // could not be taken.
    bool Damaged = false;
    // A remembered password ("V6:" "FALSE") could not be read back: its item is cut or missing,
    // or its key is missing, another, cut, or readable by others (KeyExposed).
    bool PasswordUnreadable = false;
    bool KeyExposed = false;
};

// True when the line cannot be what the client wrote, even in part: empty, holding a NUL, with
// no key at all, with an item that is never closed by its "#" (within the reading window), or
// with text after its last "#".
bool SettingsLineDamaged(const String& line);

// Reads the fields from the settings line; returns the caption prefix ("V8:"). An empty or
// unusable login server ("WS:") leaves WebServer as it was (the built-in one).
String ReadSettingsLine(MainWindowState& s, const String& line, SettingsReadNotes* notes = nullptr);
// The line to store, without its line end. When the password is to be remembered but cannot be
// protected (no usable key), it is left out and the line asks for it at the next start;
// passwordDropped (if given) tells so.
String BuildSettingsLine(const MainWindowState& s, bool* passwordDropped = nullptr);

// Writes the settings file safely: a new temporary file in the same folder, with the old file's
// permissions, renamed over the old one. When no temporary file can be made there (a folder the
// player cannot write), an existing file is rewritten in place. Returns false (the old file
// untouched) when the file cannot be written, and why (if given) says why.
bool WriteSettingsFile(const String& fileName, const String& line, String* why = nullptr);
// The first line of the file; false when there is no such file.
bool ReadSettingsFile(const String& fileName, String& line);
