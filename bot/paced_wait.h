#pragma once
// Waiting on the GUI thread without freezing the window: the thread sleeps on a one-shot
// waitable timer and dispatches every message that arrives meanwhile.
#include <cstdint>

// Waits `amount` units (unit 0 ms, 1 s, 2 min, 3 h, other: milliseconds per unit) and
// returns true. Waits nest: a handler that runs inside one may wait itself.
bool PacedWait(int32_t amount, int32_t unit = 0);

// What a wait falls back on when no waitable timer can be had: waits until the tick
// count reaches the deadline on the message queue alone, still dispatching everything.
void WaitWithoutTimer(unsigned long long deadline);

// The 500-ms pause between actions of a round.
void ShortPause();
