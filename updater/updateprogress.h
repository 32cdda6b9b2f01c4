#pragma once
// What the updater's window shows of a running transfer, apart from the window.
#include "core/sysutils.h"

#include <cstdint>

// The bar's position: received x 100 / total, rounded to the nearest whole number (halves to the
// even one), exact for any size and kept within 0..100 (a server may send more than it
// announced). -1 when the server sent no length: the bar is then left where it is.
int UpdateProgress(int64_t received, int64_t total);

// "<received> of <total> retrieved".
String ProgressText(int64_t received, int64_t total);
