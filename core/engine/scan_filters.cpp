#include "scan_filters.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "mismatch_bound.h"
#include "pic_search_testing.h"

namespace engine {
namespace {
std::atomic<long long> g_boundRuns{0};
}  // namespace

void BoundRuns::Start(int y) {
    g_boundRuns.fetch_add(1, std::memory_order_relaxed);
    const int first = (y - plan_.corners.top) / 2 * 2;
    if (first == madeFrom_) return;
    madeFrom_ = first;
    plan_.bound->Build(first, first + plan_.boundRows);
}

RangeGroupFilter::RangeGroupFilter(const Plan& plan) : plan_(plan) {
    if (plan.ranges) bits_.resize(static_cast<std::size_t>(Groups() + 31) / 32);
}

void RangeGroupFilter::FilterBand(int band) {
    band_ = band;
    anyLeft_ = false;
    std::fill(bits_.begin(), bits_.end(), 0u);
    const RangeImages& r = *plan_.ranges;
    const RangeFilter& filter = plan_.kernels->range;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(band) * kGroup * r.width;
    for (int k = 0; k < Groups(); k += filter.lanes) {
        std::uint32_t maybe = filter.filter(r.lo.data(), r.hi.data(), row + k, plan_.blocks.data(),
                                            static_cast<int>(plan_.blocks.size()), plan_.maxMiss);
        for (; maybe != 0; maybe &= maybe - 1) {
            const int g = k + std::countr_zero(maybe);
            if (g < Groups()) {
                bits_[static_cast<std::size_t>(g / 32)] |= 1u << (g % 32);
                anyLeft_ = true;
            }
        }
    }
}

PairBoundFilter::PairBoundFilter(const Plan& plan, RangeGroupFilter& groups, BoundRuns& runs)
    : plan_(plan), kernel_(plan.kernels->bound), groups_(groups), runs_(runs) {
    if (plan.bound) {
        const int runCount = (Pairs() + kernel_.lanes - 1) / kernel_.lanes;
        bits_.resize(static_cast<std::size_t>(runCount));
        tested_.resize(static_cast<std::size_t>(runCount));
    }
}

BoundBits PairBoundFilter::TestRun(int y, int run) {
    const int first = run * kernel_.lanes;
    const int count = std::min(kernel_.lanes, Pairs() - first);
    BoundBits alive{};
    for (int w = 0; w * 64 < count; ++w) {
        std::uint64_t& word = alive[static_cast<std::size_t>(w)];
        word = LowBits(count - w * 64);
        // A 2 x 2 group lies in one group of the range filter: one bit there is two here.
        if (plan_.ranges)
            word &= kernel_.lanes == 1 ? groups_.GroupsPassing(y, first / 2) & 1u
                                       : Spread(groups_.GroupsPassing(y, (first + w * 64) / 2), 32, 2);
    }
    if (!AnyBit(alive)) return alive;
    runs_.Start(y);
    const BoundPlanes& b = *plan_.bound;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y - plan_.corners.top) / 2 * 2 * b.pairStride() + first;
    kernel_.count(b.base(), at, plan_.pairTests.data(), static_cast<int>(plan_.pairTests.size()), plan_.maxMiss,
                  alive.data());
    return alive;
}

long long BoundRunsForTests() { return g_boundRuns.load(); }

}  // namespace engine
