// The filters a scan runs before it counts mismatches, for plans that allow them: each
// answers which corners of a row may still match, as bits, and keeps its answer for the
// band of rows it covers.
//  - RangeGroupFilter (range_filter.h): groups of kGroup corners, for a band of kGroup rows.
//  - PairBoundFilter (mismatch_bound.h): 2 x 2 groups of corners on the pair planes, for a
//    band of two rows, worked out a run of the bound kernel's lanes at a time when a row
//    first asks for it.
// The pixel bound tests that follow are the counted scan's (counted_scan.cpp); they and the
// pair filter share BoundRuns.
#pragma once

#include <cstdint>
#include <vector>

#include "row_scan.h"
#include "search_plan.h"

namespace engine {

// What the pair and the pixel bound tests share: the plane rows that a band of two rows of
// corners reads, made when one of its runs is first tested, and the count of runs tested
// (BoundRunsForTests).
class BoundRuns {
public:
    explicit BoundRuns(const Plan& plan) : plan_(plan) {}
    // Before a run of corners of row y is tested: its plane rows made, the run counted.
    void Start(int y);

private:
    const Plan& plan_;
    int madeFrom_ = -1;
};

// The range filter's answer (Plan::blocks on Plan::ranges); lets every corner through when
// the plan has none.
class RangeGroupFilter {
public:
    explicit RangeGroupFilter(const Plan& plan);
    // Whether the filter gave up every corner of row y: most rows of a search for an absent
    // picture, which then cost no more than this.
    bool NoneLeft(int y) {
        if (!plan_.ranges) return false;
        Band(y);
        return !anyLeft_;
    }
    // Bit j: corner `first` + j of row y (counted from the corners' left edge) passes; n
    // corners (up to 64), `first` a multiple of kGroup unless n is 1.
    std::uint64_t Passing(int y, int first, int n) {
        if (!plan_.ranges) return LowBits(n);
        const std::uint32_t groups = GroupsPassing(y, first / kGroup);
        return n == 1 ? groups & 1u : Spread(groups, (n + kGroup - 1) / kGroup, kGroup) & LowBits(n);
    }
    // Bit j: group `first` + j of row y passes (up to 32 groups). Only with ranges.
    std::uint32_t GroupsPassing(int y, int first) {
        Band(y);
        const int word = first / 32, shift = first % 32;
        std::uint64_t two = bits_[static_cast<std::size_t>(word)];
        if (static_cast<std::size_t>(word + 1) < bits_.size())
            two |= static_cast<std::uint64_t>(bits_[static_cast<std::size_t>(word + 1)]) << 32;
        return static_cast<std::uint32_t>(two >> shift);
    }

private:
    int Groups() const { return (plan_.corners.width() + kGroup - 1) / kGroup; }
    void Band(int y) {
        const int band = (y - plan_.corners.top) / kGroup;
        if (band != band_) FilterBand(band);
    }
    void FilterBand(int band);

    const Plan& plan_;
    std::vector<std::uint32_t> bits_;  // bit per group of the band
    int band_ = -1;
    bool anyLeft_ = false;
};

// The pair bound tests' answer (Plan::pairTests), after the range filter's.
class PairBoundFilter {
public:
    PairBoundFilter(const Plan& plan, RangeGroupFilter& groups, BoundRuns& runs);
    // Bit j: corner `first` + j of row y lies in a 2 x 2 group that may still match; n
    // corners (up to 64), `first` a multiple of n, n even unless it is 1.
    std::uint64_t Passing(int y, int first, int n) {
        const int pairBand = (y - plan_.corners.top) / 2;
        if (pairBand != pairBand_) {
            pairBand_ = pairBand;
            std::fill(tested_.begin(), tested_.end(), false);
        }
        const int group = first / 2;
        const int run = group / kernel_.lanes;
        if (!tested_[static_cast<std::size_t>(run)]) {
            bits_[static_cast<std::size_t>(run)] = TestRun(y, run);
            tested_[static_cast<std::size_t>(run)] = true;
        }
        const std::uint64_t bits = BitsFrom(bits_[static_cast<std::size_t>(run)], group % kernel_.lanes);
        return n == 1 ? bits & 1u : Spread(bits, n / 2, 2);
    }

private:
    int Pairs() const { return (plan_.corners.width() + 1) / 2; }
    // The 2 x 2 groups of run `run` of the band holding y that survive the pair tests.
    BoundBits TestRun(int y, int run);

    const Plan& plan_;
    const BoundKernel& kernel_;  // the search's, fetched once
    RangeGroupFilter& groups_;
    BoundRuns& runs_;
    std::vector<BoundBits> bits_;  // per run of the band: bit per 2 x 2 group
    std::vector<bool> tested_;
    int pairBand_ = -1;
};

}  // namespace engine
