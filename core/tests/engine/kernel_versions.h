// What the tests of the counting kernels (bound and window kernels) share: the check of
// their lanes against a plain count. Each runnable level's table: KernelTables
// (engine_harness.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bound_kernels.h"

namespace engine_tests {

// Lanes for a counting kernel that works on four vectors of `vectorLanes` side by side, any
// of which may start with no lane alive: all lanes, random lanes, or, when this returns true,
// the lanes of some vectors only.
inline bool SomeLanes(std::mt19937& rng, int round, int vectorLanes, std::uint64_t (&alive)[engine::kBoundWords]) {
    for (auto& w : alive) w = (static_cast<std::uint64_t>(rng()) << 32) | rng();
    const int pattern = std::uniform_int_distribution<int>(0, 3)(rng);
    if (pattern == 0)
        for (auto& w : alive) w = ~std::uint64_t{0};
    if (pattern == 1)
        for (int lane = 0; lane < engine::kMaxBoundLanes; ++lane)
            if (lane / vectorLanes % 4 != round % 4 && lane / vectorLanes % 3 != 0)
                alive[lane / 64] &= ~(std::uint64_t{1} << (lane % 64));
    return pattern == 1;
}

// What a test of a counting kernel checked.
struct LaneCounts {
    int checked = 0, alive = 0;
    int someVectorsOnly = 0;  // rounds with some vectors empty from the start (SomeLanes)
    // Both outcomes must be common, and so must rounds with vectors empty from the start
    // wherever a vector kernel ran (a processor without SSE2 runs the plain loop alone), or
    // the comparison proves little.
    void ExpectEnough() const {
        EXPECT_GT(alive, checked / 10);
        EXPECT_LT(alive, checked * 9 / 10);
        if (__builtin_cpu_supports("sse2")) {
            EXPECT_GT(someVectorsOnly, 50);
        }
    }
};

// Whether each of `lanes` lanes is alive after a counting kernel exactly where it was alive
// before and at most maxMiss tests held there (held(lane), the plain count).
template <typename Held>
testing::AssertionResult LanesLikeThePlainCount(int lanes, const std::uint64_t* before, const std::uint64_t* after,
                                                int maxMiss, Held&& held, LaneCounts& counts) {
    auto bit = [](const std::uint64_t* words, int lane) { return (words[lane / 64] >> (lane % 64) & 1u) != 0; };
    for (int lane = 0; lane < lanes; ++lane) {
        const int h = held(lane);
        const bool expected = bit(before, lane) && h <= maxMiss;
        if (bit(after, lane) != expected)
            return testing::AssertionFailure() << "lane " << lane << " held " << h << ", allowed " << maxMiss;
        ++counts.checked;
        counts.alive += expected;
    }
    return testing::AssertionSuccess();
}

}  // namespace engine_tests
