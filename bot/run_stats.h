#pragma once
// Counters shown on the blue band: rounds finished, the coins they are expected to
// have earned and the running time. Plain arithmetic, no windows.
#include <cstdint>
#include <string>

struct RunStatsRecord {
    int32_t Rounds = 0;
    int32_t Coins = 0;
    // Whole minutes, and tens of seconds in the first decimal (0.1 per 10-second tick,
    // .6 carries into the next minute). Kept as a 4-byte float, so it drifts slowly.
    float Minutes = 0.0f;
};

constexpr double kCoinsPerRound = 37.0;

// One more finished round; Coins follows Rounds.
void AddRound(RunStatsRecord& stats);

// One more 10-second tick of running time; tickCount counts every tick ever handled.
void AddElapsedTick(RunStatsRecord& stats, int32_t& tickCount);

// The minutes as the label shows them: six significant digits, never an exponent,
// no trailing zeros and no trailing point ("0.1", "1", "59.9998").
std::string FormatMinutes(float minutes);
