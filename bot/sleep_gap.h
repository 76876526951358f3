#pragma once
// Telling a machine that slept from a long wait. The tick count goes on while the machine
// sleeps and awake time does not, so the one running ahead of the other between two looks
// is the time asleep. Plain arithmetic on milliseconds, no windows.
#include <cstdint>
#include <optional>

// Shorter gaps are the two clocks' ticks not falling together, not sleep.
inline constexpr uint64_t kShortestSleepMs = 60000;

class SleepGapWatch {
public:
    // How long the machine slept since the last look, once it is kShortestSleepMs or more;
    // nothing at the first look.
    std::optional<uint64_t> Look(uint64_t tickMs, uint64_t awakeMs);
    // The next look is a first one again.
    void Reset() { looked_ = false; }

private:
    bool looked_ = false;
    uint64_t tickMs_ = 0, awakeMs_ = 0;
};
