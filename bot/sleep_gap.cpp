#include "sleep_gap.h"

std::optional<uint64_t> SleepGapWatch::Look(uint64_t tickMs, uint64_t awakeMs) {
    const bool first = !looked_;
    const uint64_t ticked = tickMs - tickMs_, awake = awakeMs - awakeMs_;
    looked_ = true;
    tickMs_ = tickMs;
    awakeMs_ = awakeMs;
    if (first || ticked < awake + kShortestSleepMs) return std::nullopt;
    return ticked - awake;
}
