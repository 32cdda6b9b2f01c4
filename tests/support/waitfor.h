#pragma once
// Lets real socket traffic happen: processes events until the condition holds or the time runs
// out (a guard against a hang, not a period the test relies on).
#include <functional>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Processes events for ms milliseconds of real time, for a test that lets traffic that should
// not come have its chance to come (a line that stays away, a reply that is not sent).
void PumpEventsFor(int ms);
