#pragma once
// Waiting for a condition on a loaded machine: this thread's messages keep flowing, and
// the deadline is generous; a test then asserts the condition itself.
#include <functional>

#include "screen.h"

#include <windows.h>

inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (static_cast<int>(GetTickCount() - start) > milliseconds) return condition();
        PumpFor(20);
    }
}
