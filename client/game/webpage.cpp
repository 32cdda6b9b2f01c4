/*
 * Opens only web addresses, beeping when the check or the open fails.
 */
#include "webpage.h"

#include "core/application.h"
#include "os/shell.h"

bool OpenWebPage(const String& address)
{
    if (!shell::IsWebAddress(address) || !shell::Open(address)) {
        Beep();
        return false;
    }
    return true;
}
