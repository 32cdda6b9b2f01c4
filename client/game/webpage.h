#pragma once
// Web pages of the game site (addresses from the web login) opened in the player's browser.
#include "core/sysutils.h"

// Opens the address whole when it is an "http://" or "https://" address; anything else is not
// opened and the player hears a beep. True when the browser was asked to open it.
bool OpenWebPage(const String& address);
