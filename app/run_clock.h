#pragma once
// The clocks a run is timed on. Stalls and rounds count awake time, which stands still
// while the machine sleeps (QueryUnbiasedInterruptTime), so that hours asleep with the lid
// closed are never taken for a stall; the tick count, which goes on, says how long the
// sleep was, and the log notes it. Tests replace both clocks.
#include <cstdint>

extern uint64_t (*AwakeClockMs)();
extern uint64_t (*TickClockMs)();

// At "GO!": a sleep while no run was going on is not told.
void StartSleepWatch();
// At every probe: logs "the machine slept for N min" once after the machine slept.
void LookForSleep();
