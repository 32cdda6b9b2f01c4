#pragma once
// Checks on the hosts, ports and file names that the web login hands us before any of them is
// used for a connection, a URL or a file path: a reply that carries control characters or path
// tricks must not steer a request or a file anywhere else.
#include "core/sysutils.h"

// A host for a socket: a dotted address or host name of letters, digits, "-", "." and "_".
bool IsSafeHostValue(const String& host);
// A host for a URL: a safe host value, optionally followed by ":" and a decimal port.
bool IsSafeUrlHost(const String& hostAndPort);
// A port: 1 to 5 decimal digits with a value from 1 to 65535.
bool IsSafePortValue(const String& port);
// A plain file name: no folder part, no "..", no control characters, no drive or stream ":".
bool IsSafeFileName(const String& name);

// Raises ESockError (the error of an attempt that cannot start) for an unsafe host value, so
// the opener shows its own message as for any other attempt that cannot start.
void CheckHostValue(const String& host);
