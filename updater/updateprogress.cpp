/*
 * Turns a transfer's byte counts into the bar's percentage and the status bar's text.
 */
#include "updateprogress.h"

int UpdateProgress(int64_t received, int64_t total)
{
    if (total <= 0)
        return -1;
    if (received <= 0)
        return 0;
    if (received >= total)
        return 100;
    // 128-bit arithmetic: received x 100 cannot overflow whatever the file's size.
    const unsigned __int128 product = static_cast<unsigned __int128>(received) * 100u;
    const unsigned __int128 whole = static_cast<unsigned __int128>(total);
    int q = static_cast<int>(product / whole);
    const unsigned __int128 twiceRest = (product % whole) * 2u;
    // Ties go to the even percentage: 1 of 8 gives 12.5, which stays 12; 3 of 8 gives 37.5, which
    // becomes 38.
    if (twiceRest > whole || (twiceRest == whole && (q & 1) != 0))
        ++q;
    return q;
}

String ProgressText(int64_t received, int64_t total)
{
    return IntToStr(received) + " of " + IntToStr(total) + " retrieved";
}
