// Which probe an exact scan learns to try early, and where the probes learnt stand.
#include "probe_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace engine;

namespace {

// Probes at offsets 0 .. n-1 of one-row planes, each holding for the value 100 alone.
std::vector<PlanarProbe> ProbesFor100(int n) {
    std::vector<PlanarProbe> probes;
    const int lo[3] = {100, 100, 100}, hi[3] = {100, 100, 100};
    for (int i = 0; i < n; ++i) probes.push_back(ProbeBetween(i, lo, hi));
    return probes;
}

std::vector<int> Offsets(const ExactOrder& order) {
    std::vector<int> out;
    for (int i = 0; i < order.count(); ++i) out.push_back(order.data()[i].offset);
    return out;
}

std::vector<int> Identity(int n) {
    std::vector<int> out(static_cast<std::size_t>(n));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

// A position at 0 of planes that hold 100 everywhere but at `fails` (one channel each, in turn).
void LearnFrom(ExactOrder& order, int n, const std::vector<int>& fails) {
    std::vector<std::uint8_t> planes[3];
    for (auto& plane : planes) plane.assign(static_cast<std::size_t>(n), 100);
    for (std::size_t i = 0; i < fails.size(); ++i) planes[i % 3][static_cast<std::size_t>(fails[i])] = 99;
    order.Learn(planes[0].data(), planes[1].data(), planes[2].data(), 0);
}

}  // namespace

TEST(ExactOrder, TheFirstProbeFailedAfterTheHardRunsOnesMovesUpAndTheFirstLearntStay) {
    static_assert(ExactOrder::kLearntAt == 2 && ExactOrder::kMostLearnt == 8 && ExactOrder::kHardAfter == 32);
    const int n = 48;
    const std::vector<PlanarProbe> probes = ProbesFor100(n);
    ExactOrder order(probes);
    struct Step {
        std::vector<int> fails;    // the probes the position fails
        std::vector<int> leading;  // the order's first twelve probes after it
    };
    const Step steps[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},            // holds every probe: nothing learnt
        {{45, 40}, {0, 1, 40, 2, 3, 4, 5, 6, 7, 8, 9, 10}},      // the first of the rest it fails
        {{5, 20}, {0, 1, 40, 2, 3, 4, 5, 6, 7, 8, 9, 10}},       // fails only probes a hard run held
        {{33}, {0, 1, 40, 33, 2, 3, 4, 5, 6, 7, 8, 9}},          // learnt after those before
        {{34}, {0, 1, 40, 33, 34, 2, 3, 4, 5, 6, 7, 8}},
        {{35}, {0, 1, 40, 33, 34, 35, 2, 3, 4, 5, 6, 7}},
        {{36}, {0, 1, 40, 33, 34, 35, 36, 2, 3, 4, 5, 6}},
        {{37}, {0, 1, 40, 33, 34, 35, 36, 37, 2, 3, 4, 5}},
        {{38}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 2, 3, 4}},
        {{39}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 39, 2, 3}},    // eight learnt
        {{47}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 47, 39, 2}},   // the last one gives way
        {{46, 23}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 23, 47, 39}},  // pushed among the rest, 23 comes first
    };
    for (const Step& step : steps) {
        LearnFrom(order, n, step.fails);
        const std::vector<int> offsets = Offsets(order);
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 12), step.leading);
        std::vector<int> sorted = offsets;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, Identity(n)) << "the same probes, each once";
    }
}

TEST(ExactOrder, FewProbesAreNeverHard) {
    const std::vector<PlanarProbe> probes = ProbesFor100(ExactOrder::kHardAfter);
    ExactOrder order(probes);
    EXPECT_EQ(order.probesBeforeHard(), ExactOrder::kHardAfter);
    LearnFrom(order, ExactOrder::kHardAfter, {31});
    EXPECT_EQ(Offsets(order), Identity(ExactOrder::kHardAfter));
}
