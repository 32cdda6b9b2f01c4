#include "callsequence.h"

void ClearCallSequence(CallBuffer& buffer) { buffer.Fill('0'); }

int StoreCallSequence(CallBuffer& buffer, const String& calls)
{
    const int n = static_cast<int>(std::min<size_t>(calls.size(), kMaxCalls));
    for (int i = 0; i < n; ++i)
        buffer[i] = calls[static_cast<size_t>(i)];
    buffer[n] = '\0';
    return n;
}

String BallLetter(int number)
{
    if (number < 1 || number > 75)
        return String();
    return String(1, "BINGO"[(number - 1) / 15]);
}

String BallText(int number)
{
    if (number < 1 || number > 75)
        return ".";
    return BallLetter(number) + IntToStr(number);
}

RevealStep NextRevealStep(const CallBuffer& buffer, int callCount, int callIndex, int bingoIndex, int endIndex)
{
    // Only the second call is tested: a game whose first call came but no second one, or whose
    // data never came at all, is missing its calls.
    if (callIndex == 1 && (callCount < 2 || buffer[1] == '0'))
        return rsMissingCalls;
    if (callIndex == endIndex || endIndex < 0 || callIndex >= kMaxCalls || (callIndex >= 1 && callIndex >= callCount))
        return rsGameOver;
    if (callIndex == bingoIndex)
        return rsBingo;
    return rsNextCall;
}
