#include "run_stats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Truncate toward zero into 64 bits and keep the low 32 bits, as the counters always did.
int32_t LowBitsOfTruncated(double value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

}  // namespace

void AddRound(RunStatsRecord& stats) {
    stats.Rounds += 1;
    stats.Coins = LowBitsOfTruncated(static_cast<double>(stats.Rounds) * kCoinsPerRound);
}

void AddElapsedTick(RunStatsRecord& stats, int32_t& tickCount) {
    tickCount += 1;
    stats.Minutes = static_cast<float>(static_cast<double>(stats.Minutes) + 0.1);
    double sixths = tickCount / 6.0;
    if (std::fabs(sixths - std::trunc(sixths)) <= 1e-7) {
        // Sixth tick: 0.6 of a minute is one whole minute.
        stats.Minutes = static_cast<float>((static_cast<double>(stats.Minutes) + 1.0) - 0.6);
    }
}

std::string FormatMinutes(float minutes) {
    double value = minutes;
    if (!std::isfinite(value)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", value);
        return buf;
    }
    if (value == 0.0) return "0";

    // "%.5e" does the rounding to six significant digits; the digits are then laid
    // out in fixed notation whatever the exponent.
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.5e", std::fabs(value));
    std::string digits{sci[0]};
    digits.append(sci + 2, 5);
    int exponent = std::atoi(sci + 8);

    std::string text = value < 0 ? "-" : "";
    if (exponent >= 5) {
        text += digits + std::string(exponent - 5, '0');
        return text;
    }
    std::string whole, fraction;
    if (exponent >= 0) {
        whole = digits.substr(0, exponent + 1);
        fraction = digits.substr(exponent + 1);
    } else {
        whole = "0";
        fraction = std::string(-exponent - 1, '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}
