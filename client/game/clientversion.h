#pragma once
// The client's version, named once: the web login sends it and names it in its page's path, the
// login and buy lines carry it in their tag, and the main window's caption shows it.
#include "core/sysutils.h"

// Version 4.66.
constexpr const char* kClientVersion = "466";

// "PLWIN466": the tag of the login and buy lines.
inline String ClientVersionTag() { return String("PLWIN") + kClientVersion; }
// "/divozerev/kvplay466.asp": the web login's page.
inline String WebLoginPath() { return String("/divozerev/kvplay") + kClientVersion + ".asp"; }
// "DIVOZerev v4.66": the main window's caption until the settings file names another.
inline String ClientCaption()
{
    const String v = kClientVersion;
    return "DIVOZerev v" + v.substr(0, 1) + "." + v.substr(1);
}
