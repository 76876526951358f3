#include "counted_scan.h"

#include "frame_planes.h"
#include "mismatch_bound.h"

namespace engine {

bool CountedScan::Row(CornerRow row, MatchSink sink) {
    const int y = row.y, x0 = plan_.corners.left;
    if (row.xa >= row.xb || groups_.NoneLeft(y)) return false;
    const bool left = ColumnsLeft(plan_.dir);
    const PlanarKernel& kernel = plan_.kernels->planar;
    const int lanes = kernel.lanes;
    const FramePlanes& p = *plan_.planes;
    const auto [rowAt, firstRun, endRun] = MakePlanarRow(plan_, y, row.xa, row.xb);
    // The pixel bound tests run on bound runs of `boundLanes` corners (a whole number of
    // runs); their answer serves each run of the bound run.
    const BoundKernel& bound = plan_.kernels->bound;
    const int boundLanes = bound.lanes;
    const std::ptrdiff_t boundAt =
        plan_.bound ? static_cast<std::ptrdiff_t>(y - p.area.top) * plan_.bound->stride() - p.area.left : 0;
    int boundRun = -1;
    BoundBits boundBits{};
    for (int i = firstRun; i < endRun; ++i) {
        const int s = left ? endRun - 1 - (i - firstRun) : i;
        const int x = x0 + s * lanes;
        auto alive = static_cast<std::uint32_t>(row.Inside(x, lanes) & groups_.Passing(y, x - x0, lanes));
        if (alive != 0 && plan_.bound) {
            const int run = (x - x0) / boundLanes;
            if (run != boundRun) {
                // The pixel tests, on the corners that the range filter and the pair tests left.
                boundRun = run;
                const int at = x0 + run * boundLanes;
                for (int w = 0; w < kBoundWords; ++w) {
                    const int from = at + w * 64, n = std::min(64, boundLanes - w * 64);
                    boundBits[static_cast<std::size_t>(w)] =
                        n <= 0 ? 0 : row.Inside(from, n) & groups_.Passing(y, from - x0, n) & pairs_.Passing(y, from - x0, n);
                }
                if (AnyBit(boundBits)) {
                    runs_.Start(y);
                    bound.count(plan_.bound->base(), boundAt + at, plan_.pixelTests.data(),
                                static_cast<int>(plan_.pixelTests.size()), plan_.maxMiss, boundBits.data());
                }
            }
            alive &= static_cast<std::uint32_t>(BitsFrom(boundBits, x - x0 - run * boundLanes));
        }
        if (alive == 0) continue;
        const std::uint32_t found = kernel.match(p.red(), p.green(), p.blue(), rowAt + x, plan_.planar.data(),
                                                 static_cast<int>(plan_.planar.size()), plan_.maxMiss, alive);
        if (EmitRun(sink, x, y, found, left)) return true;
    }
    return false;
}

}  // namespace engine
