/*
 * Scans packed plans on the frame pixels: for each row, the range-group filter skips corners, the
 * scalar kernel tests each remaining corner against the packed probes, and a global counter
 * records how many scans were made.
 */
#include "packed_scan.h"

#include <atomic>

#include "pic_search_testing.h"

namespace engine {
namespace {
std::atomic<long long> g_packedScans{0};
}  // namespace

PackedScan::PackedScan(const Plan& plan, const Image& frame) : plan_(plan), frame_(frame), groups_(plan) {
    g_packedScans.fetch_add(1, std::memory_order_relaxed);
}

bool PackedScan::Row(CornerRow row, MatchSink sink) {
    // An empty run, or a row with no passing groups, returns false without reading pixels.
    if (row.xa >= row.xb || groups_.NoneLeft(row.y)) return false;
    const int x0 = plan_.corners.left;
    const bool left = ColumnsLeft(plan_.dir);
    const Pixel* pixels = frame_.row(row.y);
    const int count = static_cast<int>(plan_.packed.size());
    for (int i = 0; i < row.xb - row.xa; ++i) {
        // With ColumnsLeft, xa = 3 and xb = 6 give x = 5, 4, 3.
        const int x = left ? row.xb - 1 - i : row.xa + i;
        if (groups_.Passing(row.y, x - x0, 1) == 0) continue;
        // Only a sink that returns true ends the row early.
        if (ScalarKernel().block(pixels + x, plan_.packed.data(), count, plan_.maxMiss, plan_.delta) && sink(x, row.y))
            return true;
    }
    return false;
}

long long PackedScansForTests() { return g_packedScans.load(); }

}  // namespace engine
