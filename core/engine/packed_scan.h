// The scan of a packed plan (PlanKind::kPacked): templates too large for the planar
// counters, one position at a time on the frame itself, after the range filter if any.
#pragma once

#include "row_scan.h"
#include "scan_filters.h"
#include "search_plan.h"

namespace engine {

class PackedScan {
public:
    PackedScan(const Plan& plan, const Image& frame);
    // Gives sink the matching corners of `row` in scan order until it stops the scan; true
    // when it did.
    bool Row(CornerRow row, MatchSink sink);

private:
    const Plan& plan_;
    const Image& frame_;
    RangeGroupFilter groups_;
};

}  // namespace engine
