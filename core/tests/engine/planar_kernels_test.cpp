// The planar kernels and the bound kernels of every instruction set against a plain
// count, lane by lane: random planes with values near the probes' ranges, so that both
// sides of every bound occur, and allowances from none to more than the probes; the count
// kernels against the same count; and the exact kernels that walk a row, against the same
// count run by run.
#include "planar_kernels.h"

#include "bound_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine_harness.h"
#include "kernel_versions.h"
#include "pic_search_testing.h"

namespace {

using namespace engine;

struct Kernel {
    const char* name;
    PlanarKernelFn fn;
    PlanarExactRowFn exactRow;
    PlanarCountFn count;
    int lanes;
};

std::vector<Kernel> Kernels() {
    std::vector<Kernel> kernels;
    for (const EngineKernels* t : engine_tests::KernelTables())
        kernels.push_back({SimdName(t->level), t->planar.match, t->planar.exactRow, t->planar.count, t->planar.lanes});
    return kernels;
}

TEST(PlanarKernels, EveryInstructionSetCountsLikeThePlainLoop) {
    std::mt19937 rng(4242);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kStride = 200, kRows = 12;
    int checked = 0, matched = 0;
    for (const Kernel& k : Kernels()) {
        for (int round = 0; round < 400; ++round) {
            // Planes of a few base values with jitter; probes built around frame values.
            std::vector<std::uint8_t> planes[3];
            const int base = between(0, 255);
            for (auto& p : planes) {
                p.resize(kStride * kRows);
                for (auto& v : p) v = static_cast<std::uint8_t>(std::clamp(base + between(-40, 40), 0, 255));
            }
            std::vector<PlanarProbe> probes;
            std::vector<std::array<int, 6>> ranges;  // lo and hi per channel, as asked for
            for (int n = between(1, 150); n > 0; --n) {
                const int offset = between(0, kRows - 2) * kStride + between(0, 100);
                int lo[3], hi[3];
                for (int c = 0; c < 3; ++c) {
                    const int center = planes[c][static_cast<std::size_t>(offset + between(0, 40))];
                    const int d = between(0, 70);
                    lo[c] = std::max(0, center - d);
                    hi[c] = std::min(255, center + d);
                }
                probes.push_back(ProbeBetween(offset, lo, hi));
                ranges.push_back({lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
            }
            const int count = static_cast<int>(probes.size());
            const int maxMiss = between(0, 3) == 0 ? 0 : between(0, count + 2);
            const std::uint32_t alive = between(0, 4) == 0 ? static_cast<std::uint32_t>(rng()) : ~0u;
            const std::ptrdiff_t at = between(0, 40);
            const std::uint32_t got = k.fn(planes[0].data(), planes[1].data(), planes[2].data(), at, probes.data(), count,
                                           maxMiss, alive);
            std::uint16_t matches[32];
            k.count(planes[0].data(), planes[1].data(), planes[2].data(), at, probes.data(), count, matches);
            for (int lane = 0; lane < k.lanes; ++lane) {
                int miss = 0;
                for (std::size_t i = 0; i < probes.size(); ++i) {
                    const std::size_t o = static_cast<std::size_t>(at + lane + probes[i].offset);
                    bool inside = true;
                    for (int c = 0; c < 3; ++c) inside = inside && planes[c][o] >= ranges[i][c] && planes[c][o] <= ranges[i][3 + c];
                    miss += !inside;
                }
                ASSERT_EQ(matches[lane], count - miss) << k.name << " round " << round << " lane " << lane;
                const bool expected = (alive >> lane & 1u) && miss <= maxMiss;
                ASSERT_EQ((got >> lane & 1u) != 0, expected)
                    << k.name << " round " << round << " lane " << lane << " misses " << miss << " of " << count
                    << ", allowed " << maxMiss;
                ++checked;
                matched += expected;
            }
            if (k.lanes < 32) {
                EXPECT_EQ(got >> k.lanes, 0u) << k.name << ": bits past the lanes";
            }
        }
    }
    // Both outcomes must be common, or the comparison proves little.
    EXPECT_GT(matched, checked / 10);
    EXPECT_LT(matched, checked * 9 / 10);
}

TEST(PlanarKernels, ExactRowsStopAtTheFirstRunWithAMatch) {
    std::mt19937 rng(99);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kStride = 400, kRows = 6;
    for (const Kernel& k : Kernels()) {
        int found = 0, none = 0;
        for (int round = 0; round < 600; ++round) {
            // Each channel byte is either inside every probe's range or far outside it, inside
            // so often that about one run in a row holds a match whatever the kernel's width.
            const int spans = between(1, 6), from = between(0, spans - 1), probeCount = between(0, 4);
            const double pixelInside = std::pow(1.0 / (k.lanes * (spans - from)), 1.0 / probeCount);
            std::bernoulli_distribution good(std::cbrt(pixelInside));
            int kept[3], lo[3], hi[3];
            for (int c = 0; c < 3; ++c) {
                kept[c] = between(0, 255);
                lo[c] = std::max(0, kept[c] - between(0, 30));
                hi[c] = std::min(255, kept[c] + between(0, 30));
            }
            std::vector<std::uint8_t> planes[3];
            for (int c = 0; c < 3; ++c) {
                planes[c].resize(kStride * kRows);
                for (auto& v : planes[c]) v = static_cast<std::uint8_t>(good(rng) ? kept[c] : (kept[c] + 128) % 256);
            }
            std::vector<PlanarProbe> probes;
            for (int n = probeCount; n > 0; --n)
                probes.push_back(ProbeBetween(between(0, kRows - 2) * kStride + between(0, 20), lo, hi));
            const std::ptrdiff_t step = between(0, 1) ? k.lanes : -k.lanes;
            const std::ptrdiff_t at = step > 0 ? between(0, 20) : between(0, 20) + (spans - 1) * k.lanes;
            const std::uint32_t all = k.lanes == 32 ? ~0u : (1u << k.lanes) - 1;
            const std::uint32_t firstAlive = between(0, 2) ? all : static_cast<std::uint32_t>(rng()) & all;
            const std::uint32_t lastAlive = between(0, 2) ? all : static_cast<std::uint32_t>(rng()) & all;
            std::uint32_t got = 0;
            const int together = between(1, 2);
            const int s = k.exactRow(planes[0].data(), planes[1].data(), planes[2].data(), at, step, spans, from, firstAlive,
                                     lastAlive, probes.data(), static_cast<int>(probes.size()), together, &got);
            // The runs one by one, lane by lane.
            int expected = -1;
            std::uint32_t bits = 0;
            for (int run = from; run < spans && expected < 0; ++run) {
                std::uint32_t alive = run == 0 ? firstAlive : all;
                if (run == spans - 1) alive &= lastAlive;
                for (int lane = 0; lane < k.lanes; ++lane) {
                    bool inside = (alive >> lane & 1u) != 0;
                    for (const PlanarProbe& q : probes)
                        for (int c = 0; c < 3; ++c) {
                            const int v = planes[c][static_cast<std::size_t>(at + run * step + lane + q.offset)];
                            inside = inside && v >= lo[c] && v <= hi[c];
                        }
                    if (inside) bits |= 1u << lane;
                }
                if (bits) expected = run;
            }
            ASSERT_EQ(s, expected) << k.name << " round " << round;
            if (s >= 0) {
                ASSERT_EQ(got, bits) << k.name << " round " << round;
            }
            (s >= 0 ? found : none) += 1;
        }
        // Both outcomes must be common on every kernel, or the comparison proves little.
        EXPECT_GT(found, 100) << k.name;
        EXPECT_GT(none, 100) << k.name;
    }
}

TEST(BoundKernels, EveryInstructionSetCountsLikeThePlainLoop) {
    std::mt19937 rng(777);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kStride = 400, kRows = 10;
    engine_tests::LaneCounts counts;
    for (const EngineKernels* t : engine_tests::KernelTables()) {
        const BoundKernel& kernel = t->bound;
        const int vectorLanes = std::max(1, kernel.lanes / 4);
        for (int round = 0; round < 400; ++round) {
            std::vector<std::int8_t> plane(kStride * kRows);
            const int base = between(-128, 127);
            for (auto& v : plane) v = static_cast<std::int8_t>(std::clamp(base + between(-30, 30), -128, 127));
            // Enough tests for several chunks of 64 on some rounds, constants around the
            // plane's values so that about half of them hold.
            std::vector<PlacedBoundTest> probes(static_cast<std::size_t>(between(1, between(0, 3) == 0 ? 400 : 90)));
            for (auto& q : probes) {
                q.offset = between(0, kRows - 2) * kStride + between(0, 150);
                const int threshold = std::clamp(base + between(-30, 30), -128, 127);
                q.threshold4 = static_cast<std::uint8_t>(threshold) * 0x01010101u;
            }
            const int count = static_cast<int>(probes.size());
            const int maxMiss = between(0, 3) == 0 ? between(0, 3) : between(0, count + 2);
            std::uint64_t alive[kBoundWords];
            counts.someVectorsOnly += engine_tests::SomeLanes(rng, round, vectorLanes, alive) && kernel.lanes > 1;
            const std::uint64_t before[kBoundWords] = {alive[0], alive[1]};
            const std::ptrdiff_t at = between(0, 40);
            kernel.count(plane.data(), at, probes.data(), count, maxMiss, alive);
            auto held = [&](int lane) {
                int n = 0;
                for (const auto& q : probes)
                    n += plane[static_cast<std::size_t>(at + lane + q.offset)] >= static_cast<std::int8_t>(q.threshold4);
                return n;
            };
            ASSERT_TRUE(engine_tests::LanesLikeThePlainCount(kernel.lanes, before, alive, maxMiss, held, counts))
                << SimdName(t->level) << " round " << round << ", " << count << " tests";
        }
    }
    counts.ExpectEnough();
}

}  // namespace
