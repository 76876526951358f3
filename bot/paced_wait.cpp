#include "paced_wait.h"

#include <windows.h>

#include <algorithm>

#include "paced_wait_time.h"
#include "program.h"
#include "scoped.h"

void WaitWithoutTimer(ULONGLONG deadline) {
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) return;
        ULONGLONG left = deadline - now;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < INFINITE ? left : INFINITE - 1), 0xFF);
        PumpMessages();
    }
}

bool PacedWait(int32_t amount, int32_t unit) {
    ULONGLONG deadline = GetTickCount64() + std::max<int64_t>(0, PacedWaitMilliseconds(amount, unit));
    LARGE_INTEGER due;
    due.QuadPart = PacedWaitDueTime(amount, unit);
    ScopedHandle timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));
    if (!timer.IsValid() || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitWithoutTimer(deadline);
        return true;
    }
    HANDLE handles[] = {timer};
    for (;;) {
        DWORD result = MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, 0xFF);
        if (result == WAIT_OBJECT_0) break;
        if (result == WAIT_FAILED) {
            WaitWithoutTimer(deadline);
            break;
        }
        PumpMessages();
    }
    return true;
}

void ShortPause() { PacedWait(500, 0); }
