// The scan of a counted plan (PlanKind::kCounted, sim below 1): per row, the range filter,
// then the pair bound tests, then the pixel bound tests give up corners; the counting
// planar kernel counts the mismatches of the rest against the allowance.
#pragma once

#include "row_scan.h"
#include "scan_filters.h"
#include "search_plan.h"

namespace engine {

class CountedScan {
public:
    explicit CountedScan(const Plan& plan) : plan_(plan), groups_(plan), runs_(plan), pairs_(plan, groups_, runs_) {}
    // Gives sink the matching corners of `row` in scan order until it stops the scan; true
    // when it did.
    bool Row(CornerRow row, MatchSink sink);

private:
    const Plan& plan_;
    RangeGroupFilter groups_;
    BoundRuns runs_;
    PairBoundFilter pairs_;
};

}  // namespace engine
