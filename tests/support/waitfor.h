#pragma once
// Lets real socket traffic happen: processes events until the condition holds or the time runs
// out (a guard against a hang, not a period the test relies on).
#include <functional>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
