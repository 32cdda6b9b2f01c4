#pragma once
// Authenticity check of a downloaded program before it is opened: the file's Authenticode
// signature is verified with "osslsigncode verify" against a trust store (a PEM file of the
// certificates that programs must be signed under). No tool, no store, an unsigned, altered,
// untrusted or revoked file: the check fails.
// The check never reaches the network: a revocation list that a certificate names is not
// fetched; revocation is checked against the local list file when one is given (PEM CRLs).
// The check runs beside the event loop, so the window, its timers and sockets go on meanwhile;
// one that has not finished within the time limit (on the program's clock) has failed.
#include "core/sysutils.h"

namespace codesign {

struct Result {
    bool Passed = false;
    String Reason;      // why it failed, for a status text or a message
};

Result Verify(const String& file, const String& trustStore, const String& revocationList = String());

// The verifying tool ("osslsigncode" on the search path); tests may point it elsewhere.
void SetTool(const String& program);
String Tool();
// How long a check may take, in milliseconds of the program's clock (30 seconds unless set).
void SetTimeoutMs(int ms);
int TimeoutMs();

}
