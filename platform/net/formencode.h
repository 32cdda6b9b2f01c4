#pragma once
// Form encoding (application/x-www-form-urlencoded) of one field value: letters, digits and
// "*-._" stay as they are, a blank becomes "+", every other byte "%" and two hex digits.
#include "core/sysutils.h"

String FormEncode(const String& value);

// One segment of a URL's path (a file name): letters, digits and "-._~" stay as they are, every
// other byte (a blank, "#", "%", "?", "/", ...) becomes "%" and two hex digits, so the server
// sees exactly the name.
String UrlPathEncode(const String& segment);
