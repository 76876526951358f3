#pragma once
// The due time of a paced wait: a relative time in 100-nanosecond units, negative.
#include <cstdint>

// unit 0: milliseconds, 1: seconds, 2: minutes, 3: hours; any other value is itself the
// number of milliseconds per unit.
int64_t PacedWaitDueTime(int32_t amount, int32_t unit);

// The same wait in whole milliseconds (for waiting without the timer).
int64_t PacedWaitMilliseconds(int32_t amount, int32_t unit);
