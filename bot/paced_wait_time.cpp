#include "paced_wait_time.h"

namespace {

double MillisecondsPerUnit(int32_t unit) {
    switch (unit) {
        case 0: return 1;
        case 1: return 1000;
        case 2: return 60000;
        case 3: return 3600000;
        default: return unit;
    }
}

// Truncates toward zero, saturating where 64 bits do not reach.
int64_t Truncate(double value) {
    if (!(value == value)) return 0;
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace

int64_t PacedWaitDueTime(int32_t amount, int32_t unit) {
    return Truncate(static_cast<double>(amount) * MillisecondsPerUnit(unit) * -10000.0);
}

int64_t PacedWaitMilliseconds(int32_t amount, int32_t unit) {
    return Truncate(static_cast<double>(amount) * MillisecondsPerUnit(unit));
}
