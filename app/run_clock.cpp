#include "run_clock.h"

#include <windows.h>

#include <string>

#include "run_log.h"
#include "sleep_gap.h"

namespace {

uint64_t UnbiasedMs() {
    ULONGLONG hundredsOfNs = 0;
    QueryUnbiasedInterruptTime(&hundredsOfNs);
    return hundredsOfNs / 10000;
}

uint64_t TickMs() { return GetTickCount64(); }

SleepGapWatch Gaps;

}  // namespace

uint64_t (*AwakeClockMs)() = UnbiasedMs;
uint64_t (*TickClockMs)() = TickMs;

void StartSleepWatch() {
    Gaps.Reset();
    Gaps.Look(TickClockMs(), AwakeClockMs());
}

void LookForSleep() {
    if (std::optional<uint64_t> slept = Gaps.Look(TickClockMs(), AwakeClockMs()))
        LogEvent("the machine slept for " + std::to_string(*slept / 60000) +
                 " min; the stall alarm does not count that time");
}
