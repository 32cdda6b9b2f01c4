#pragma once
// The type faces the forms name, drawn with installed fonts of the same metrics.
#include "core/sysutils.h"

// The installed family that draws the face `name`: for the Windows faces the forms use ("Arial",
// "MS Sans Serif", ...) their metric-compatible Liberation twin, so text keeps the widths the
// layouts were made for; any other name unchanged. Names match without regard to case.
String ScreenFontFamily(const String& name);
