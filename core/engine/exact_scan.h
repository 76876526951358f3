// The scan of an exact plan (PlanKind::kExact, sim 1.0): the row kernel walks a row with
// the first probes of the exact order and stops at each run of positions that holds them;
// the rest of the probes finish that run.
#pragma once

#include "probe_order.h"
#include "row_scan.h"
#include "search_plan.h"

namespace engine {

class ExactScan {
public:
    explicit ExactScan(const Plan& plan) : plan_(plan), order_(plan.planar) {}
    // Gives sink the matching corners of `row` in scan order until it stops the scan; true
    // when it did.
    bool Row(CornerRow row, MatchSink sink);

private:
    const Plan& plan_;
    ExactOrder order_;  // this scan's: what it learns serves its later rows
};

}  // namespace engine
