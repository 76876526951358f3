#pragma once
// The tests' one way to wait: for a condition, with this thread's messages flowing
// meanwhile (its windows answer, its timers tick, rounds they start are played) and a
// deadline generous enough for a loaded machine; a test then asserts the condition itself.
// PumpFor (screen.h) is only for a time in which something must not happen, or a wait
// that stands in for one of the code under test.
#include <windows.h>

#include <functional>

#include "screen.h"

// True as soon as the condition holds, false when it still does not at the deadline. The
// condition is looked at first, then about every 20 ms, and always between two messages,
// never inside one: once it holds, whatever a message had started (a round played by a
// timer, a message box shown by it) has returned.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        PumpFor(20);
    }
}
