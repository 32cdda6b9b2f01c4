#pragma once
// Authenticity check of a downloaded program before it is opened: the file's Authenticode
// signature is verified with "osslsigncode verify" against a trust store (a PEM file of the
// certificates that programs must be signed under). No tool, no store, an unsigned, altered or
// untrusted file: the check fails.
#include "core/sysutils.h"

namespace codesign {

struct Result {
    bool Passed = false;
    String Reason;      // why it failed, for a status text
};

Result Verify(const String& file, const String& trustStore);

// The verifying tool ("osslsigncode" on the search path); tests may point it elsewhere.
void SetTool(const String& program);
String Tool();

}
