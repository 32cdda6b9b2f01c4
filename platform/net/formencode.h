#pragma once
// Form encoding (application/x-www-form-urlencoded) of one field value: letters, digits and
// "*-._" stay as they are, a blank becomes "+", every other byte "%" and two hex digits.
#include "core/sysutils.h"

String FormEncode(const String& value);
