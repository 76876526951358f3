#include "pic_search.h"

#include <atomic>
#include <bit>
#include <set>
#include <thread>
#include <utility>

#include "match_kernels.h"
#include "probe_order.h"

namespace engine {
namespace {

// Below this many position-pixel pairs a second thread costs more than it saves.
constexpr long long kThreadWorthIt = 2'000'000;

struct Plan {
    std::vector<Probe> probes;
    int maxMiss = 0;
    Tolerance delta;
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
};

std::optional<Plan> MakePlan(const Image& frame, const PicTemplate& pic, const SearchOptions& options) {
    Rect area = ClipRect(options.area, frame.width, frame.height);
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    Plan plan;
    plan.corners = {area.left, area.top, area.right - im.width + 1, area.bottom - im.height + 1};
    plan.probes = OrderProbes(pic, frame, area, options.delta);
    plan.maxMiss = pic.opaque - RequiredMatches(pic.opaque, options.sim);
    plan.delta = options.delta;
    plan.dir = options.dir;
    return plan;
}

// Calls emit(x) for the matching corners of row y in the row's scan direction until emit
// returns true; returns whether it did.
template <typename Emit>
bool ScanRow(const Image& frame, const Plan& plan, int y, Emit&& emit) {
    const MatchKernel& wide = BestKernel();
    const MatchKernel& one = ScalarKernel();
    const Pixel* row = frame.row(y);
    const Probe* probes = plan.probes.data();
    const int count = static_cast<int>(plan.probes.size());
    const int lanes = wide.lanes;
    const int x0 = plan.corners.left, x1 = plan.corners.right;
    auto test = [&](const MatchKernel& k, int x) { return k.block(row + x, probes, count, plan.maxMiss, plan.delta); };

    // Whole blocks of lanes first, in scan order; the few corners left over one by one.
    if (!ColumnsLeft(plan.dir)) {
        int x = x0;
        for (; x + lanes <= x1; x += lanes)
            for (unsigned m = test(wide, x); m != 0; m &= m - 1)
                if (emit(x + std::countr_zero(m))) return true;
        for (; x < x1; ++x)
            if (test(one, x) && emit(x)) return true;
    } else {
        int x = x1;
        for (; x - lanes >= x0; x -= lanes)
            for (unsigned m = test(wide, x - lanes); m != 0;) {
                int bit = 31 - std::countl_zero(m);
                if (emit(x - lanes + bit)) return true;
                m &= ~(1u << bit);
            }
        for (; x > x0; --x)
            if (test(one, x - 1) && emit(x - 1)) return true;
    }
    return false;
}

// Rows [from, to) of the plan, counted in scan order.
template <typename Emit>
bool ScanRows(const Image& frame, const Plan& plan, int from, int to, const std::atomic<bool>* stop, Emit&& emit) {
    for (int i = from; i < to; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        int y = RowsUp(plan.dir) ? plan.corners.bottom - 1 - i : plan.corners.top + i;
        if (ScanRow(frame, plan, y, [&](int x) { return emit(x, y); })) return true;
    }
    return false;
}

bool UseTwoThreads(const Plan& plan, const SearchOptions& options) {
    long long work = static_cast<long long>(plan.corners.width()) * plan.corners.height() *
                     std::min<long long>(static_cast<long long>(plan.probes.size()), plan.maxMiss + 8);
    return options.threads >= 2 && plan.corners.height() >= 2 && work >= kThreadWorthIt;
}

std::optional<std::pair<int, int>> FirstOf(const Image& frame, const Plan& plan, const SearchOptions& options) {
    const int rows = plan.corners.height();
    std::optional<std::pair<int, int>> first, second;
    auto take = [](std::optional<std::pair<int, int>>& into) {
        return [&into](int x, int y) {
            into = {x, y};
            return true;
        };
    };
    if (!UseTwoThreads(plan, options)) {
        ScanRows(frame, plan, 0, rows, nullptr, take(first));
        return first;
    }
    // The second half of the scan order runs beside the first; it is only needed, and
    // stopped early otherwise, when the first half finds nothing.
    std::atomic<bool> firstFound{false};
    const int half = rows / 2;
    std::thread helper([&] { ScanRows(frame, plan, half, rows, &firstFound, take(second)); });
    if (ScanRows(frame, plan, 0, half, nullptr, take(first))) firstFound = true;
    helper.join();
    return first ? first : second;
}

std::vector<std::pair<int, int>> AllOf(const Image& frame, const Plan& plan, const SearchOptions& options) {
    const int rows = plan.corners.height();
    std::vector<std::pair<int, int>> first, second;
    auto collect = [](std::vector<std::pair<int, int>>& into) {
        return [&into](int x, int y) {
            into.push_back({x, y});
            return false;
        };
    };
    if (!UseTwoThreads(plan, options)) {
        ScanRows(frame, plan, 0, rows, nullptr, collect(first));
        return first;
    }
    const int half = rows / 2;
    std::thread helper([&] { ScanRows(frame, plan, half, rows, nullptr, collect(second)); });
    ScanRows(frame, plan, 0, half, nullptr, collect(first));
    helper.join();
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::optional<PicMatch> FindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                     const SearchOptions& options) {
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        std::optional<Plan> plan = MakePlan(frame, *pics[i], options);
        if (!plan) continue;
        if (auto at = FirstOf(frame, *plan, options)) return PicMatch{static_cast<int>(i), at->first, at->second};
    }
    return std::nullopt;
}

std::vector<PicMatch> FindAllPics(const Image& frame, std::span<const PicTemplate* const> pics,
                                  const SearchOptions& options) {
    std::vector<PicMatch> out;
    std::set<std::pair<int, int>> taken;
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        std::optional<Plan> plan = MakePlan(frame, *pics[i], options);
        if (!plan) continue;
        for (const auto& at : AllOf(frame, *plan, options))
            if (taken.insert(at).second) out.push_back({static_cast<int>(i), at.first, at.second});
    }
    return out;
}

}  // namespace engine
