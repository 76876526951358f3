#include "exact_scan.h"

#include <atomic>
#include <bit>

#include "frame_planes.h"
#include "pic_search_testing.h"

namespace engine {
namespace {
std::atomic<long long> g_hardRuns{0};
}  // namespace

bool ExactScan::Row(CornerRow row, MatchSink sink) {
    if (row.xa >= row.xb) return false;
    const int y = row.y, x0 = plan_.corners.left;
    const bool left = ColumnsLeft(plan_.dir);
    const PlanarKernel& kernel = plan_.kernels->planar;
    const int lanes = kernel.lanes;
    const FramePlanes& p = *plan_.planes;
    const auto [rowAt, firstRun, endRun] = MakePlanarRow(plan_, y, row.xa, row.xb);
    // One kernel call walks the row with the first probes and returns at each run that
    // holds them, which the rest then finish (FindAllPics goes on past a match).
    const int runs = endRun - firstRun;
    const int firstX = x0 + (left ? endRun - 1 : firstRun) * lanes;
    const int lastX = x0 + (left ? firstRun : endRun - 1) * lanes;
    const std::ptrdiff_t step = left ? -lanes : lanes;
    const auto firstAlive = static_cast<std::uint32_t>(row.Inside(firstX, lanes));
    const auto lastAlive = static_cast<std::uint32_t>(row.Inside(lastX, lanes));
    const int count = order_.count(), first = order_.probesBeforeHard();
    std::uint32_t held = 0;
    // Counted for the tests once a row, not with an atomic add in the loop that both
    // threads of a scan run.
    struct HardRuns {
        long long n = 0;
        ~HardRuns() {
            if (n != 0) g_hardRuns.fetch_add(n, std::memory_order_relaxed);
        }
    } hardRuns;
    for (int from = 0; from < runs;) {
        const int s = kernel.exactRow(p.red(), p.green(), p.blue(), rowAt + firstX, step, runs, from, firstAlive, lastAlive,
                                      order_.data(), first, plan_.probesBeforeFirstLook, &held);
        if (s < 0) return false;
        const int x = firstX + s * static_cast<int>(step);
        std::uint32_t found = held;
        if (first < count) {
            ++hardRuns.n;
            found = kernel.match(p.red(), p.green(), p.blue(), rowAt + x, order_.data() + first, count - first, 0, held);
            if (const std::uint32_t failed = held & ~found)
                order_.Learn(p.red(), p.green(), p.blue(), rowAt + x + std::countr_zero(failed));
        }
        if (EmitRun(sink, x, y, found, left)) return true;
        from = s + 1;
    }
    return false;
}

long long HardRunsForTests() { return g_hardRuns.load(); }

}  // namespace engine
