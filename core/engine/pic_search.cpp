#include "pic_search.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "counted_scan.h"
#include "exact_scan.h"
#include "frame_planes.h"
#include "mismatch_bound.h"
#include "packed_scan.h"
#include "pic_search_testing.h"
#include "range_filter.h"
#include "search_plan.h"
#include "window_planes.h"

namespace engine {
namespace {

// Below this many position-pixel pairs a second thread costs more than it saves.
constexpr long long kDefaultThreadWorthIt = 2'000'000;
std::atomic<long long> g_threadWorthIt{kDefaultThreadWorthIt};
std::atomic<long long> g_twoThreadScans{0};

// One scan of a plan, by the plan's kind: the kind's own scan keeps what it learns and
// filters from row to row.
class PlanScan {
public:
    PlanScan(const Plan& plan, const Image& frame) {
        switch (plan.kind) {
        case PlanKind::kExact: scan_.emplace<ExactScan>(plan); break;
        case PlanKind::kCounted: scan_.emplace<CountedScan>(plan); break;
        case PlanKind::kPacked: scan_.emplace<PackedScan>(plan, frame); break;
        }
    }
    // Gives sink the matching corners of `row` in scan order until it stops the scan; true
    // when it did.
    bool Row(CornerRow row, MatchSink sink) {
        return Visit([&](auto& scan) { return scan.Row(row, sink); });
    }
    // Rows [from, to) of the plan, counted in scan order, checking `stop` between rows: the
    // kind's scan is chosen once for them all, not once a row.
    bool Rows(const Plan& plan, int from, int to, const std::atomic<bool>* stop, MatchSink sink) {
        return Visit([&](auto& scan) {
            for (int i = from; i < to; ++i) {
                if (stop && stop->load(std::memory_order_relaxed)) return false;
                const int y = RowsUp(plan.dir) ? plan.corners.bottom - 1 - i : plan.corners.top + i;
                if (scan.Row({y, plan.corners.left, plan.corners.right}, sink)) return true;
            }
            return false;
        });
    }

private:
    template <typename Scan>
    bool Visit(Scan&& work) {
        return std::visit(
            [&](auto& scan) {
                if constexpr (std::is_same_v<std::decay_t<decltype(scan)>, std::monostate>)
                    return false;
                else
                    return work(scan);
            },
            scan_);
    }

    std::variant<std::monostate, ExactScan, CountedScan, PackedScan> scan_;
};

// Rows [from, to) of the plan, counted in scan order, until sink stops the scan (true).
bool ScanRows(const Image& frame, const Plan& plan, int from, int to, const std::atomic<bool>* stop, MatchSink sink) {
    return PlanScan(plan, frame).Rows(plan, from, to, stop, sink);
}

bool UseTwoThreads(const Plan& plan, const SearchOptions& options) {
    long long work = static_cast<long long>(plan.corners.width()) * plan.corners.height() *
                     std::min<long long>(plan.probeCount(), plan.maxMiss + 8);
    const bool two = options.threads >= 2 && plan.corners.height() >= 2 && work >= g_threadWorthIt.load();
    if (two) ++g_twoThreadScans;
    return two;
}

// Two threads read the planes side by side: they are made whole before, not row by row as
// each thread's runs would need them.
void MakePlanesWhole(const Plan& plan) {
    if (plan.planes) plan.planes->Make(0, plan.planes->area.height());
    if (plan.bound) plan.bound->Build(0, plan.bound->area().height());
}

// Scans every row of the plan in scan order, part 0 of it and, for a large search that
// allows two threads, part 1 beside it: scanPart(from, to, stop, part) scans rows [from,
// to), checking `stop` between rows, and returns whether it found what it was after. With
// `firstOnly`, part 1 stops once part 0 found it: its answer is then not needed.
template <typename ScanPart>
void ScanSplit(const Plan& plan, const SearchOptions& options, bool firstOnly, ScanPart&& scanPart) {
    const int rows = plan.corners.height();
    if (!UseTwoThreads(plan, options)) {
        scanPart(0, rows, nullptr, 0);
        return;
    }
    MakePlanesWhole(plan);
    std::atomic<bool> firstFound{false};
    const int half = rows / 2;
    std::thread helper([&] { scanPart(half, rows, firstOnly ? &firstFound : nullptr, 1); });
    if (scanPart(0, half, nullptr, 0)) firstFound = true;
    helper.join();
}

std::optional<std::pair<int, int>> FirstOf(const Image& frame, const Plan& plan, const SearchOptions& options) {
    std::optional<std::pair<int, int>> found[2];
    ScanSplit(plan, options, true, [&](int from, int to, const std::atomic<bool>* stop, int part) {
        auto take = [&into = found[part]](int x, int y) {
            into = {x, y};
            return true;
        };
        return ScanRows(frame, plan, from, to, stop, MatchSink(take));
    });
    return found[0] ? found[0] : found[1];
}

std::vector<std::pair<int, int>> AllOf(const Image& frame, const Plan& plan, const SearchOptions& options) {
    std::vector<std::pair<int, int>> found[2];
    ScanSplit(plan, options, false, [&](int from, int to, const std::atomic<bool>* stop, int part) {
        auto collect = [&into = found[part]](int x, int y) {
            into.push_back({x, y});
            return false;
        };
        return ScanRows(frame, plan, from, to, stop, MatchSink(collect));
    });
    found[0].insert(found[0].end(), found[1].begin(), found[1].end());
    return std::move(found[0]);
}

// Where (x, y) stands in the scan order of `corners`: rows first, then columns.
std::pair<int, int> ScanIndex(Rect corners, ScanDir dir, int x, int y) {
    return {RowsUp(dir) ? corners.bottom - 1 - y : y - corners.top, ColumnsLeft(dir) ? corners.right - 1 - x : x - corners.left};
}

}  // namespace

std::optional<std::pair<int, int>> FindFirstAmong(const Image& frame, const PicTemplate& pic, const SearchOptions& options,
                                                  std::span<const Rect> corners, std::optional<std::pair<int, int>> until) {
    const Rect area = ClipRect(options.area, frame.width, frame.height);
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    const Rect all = CornerRect(area, im.width, im.height);
    // Only the part of the frame under the corners asked for is prepared and searched.
    std::vector<Rect> wanted;
    Rect box{all.right, all.bottom, all.left, all.top};
    for (Rect r : corners) {
        r = {std::max(r.left, all.left), std::max(r.top, all.top), std::min(r.right, all.right), std::min(r.bottom, all.bottom)};
        if (r.empty()) continue;
        wanted.push_back(r);
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }
    if (wanted.empty()) return std::nullopt;
    SearchOptions part = options;
    part.area = {box.left, box.top, box.right + im.width - 1, box.bottom + im.height - 1};
    SearchFrame shared(frame, part);
    std::optional<Plan> plan = MakePlan(shared, pic, part);
    if (!plan) return std::nullopt;
    const std::pair<int, int> stop = until ? ScanIndex(all, options.dir, until->first, until->second)
                                           : std::pair<int, int>{all.height(), 0};
    PlanScan scan(*plan, frame);
    std::optional<std::pair<int, int>> found;
    auto take = [&found](int x, int y) {
        found = {x, y};
        return true;
    };
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < box.height(); ++i) {
        const int y = RowsUp(options.dir) ? box.bottom - 1 - i : box.top + i;
        const int row = ScanIndex(all, options.dir, all.left, y).first;
        if (row > stop.first) break;
        // This row's intervals, merged, in the row's scan direction.
        runs.clear();
        for (const Rect& r : wanted)
            if (y >= r.top && y < r.bottom) runs.push_back({r.left, r.right});
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& s : runs) {
            if (!merged.empty() && s.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        if (ColumnsLeft(options.dir)) std::reverse(merged.begin(), merged.end());
        for (auto [xa, xb] : merged) {
            if (row == stop.first) {
                // Only the corners before `until` in this row.
                if (ColumnsLeft(options.dir))
                    xa = std::max(xa, until->first + 1);
                else
                    xb = std::min(xb, until->first);
            }
            if (scan.Row({y, xa, xb}, MatchSink(take))) return found;
        }
    }
    return std::nullopt;
}

SearchScratch::SearchScratch()
    : ranges_(std::make_unique<RangeImages>()),
      planes_(std::make_unique<FramePlanes>()),
      bound_(std::make_unique<BoundPlanes>()) {
    for (auto& w : windows_) w = std::make_unique<WindowPlanes>();
}
SearchScratch::~SearchScratch() = default;

long long SetThreadThresholdForTests(long long work) { return g_threadWorthIt.exchange(work); }
long long ThreadThreshold() { return g_threadWorthIt.load(); }
long long TwoThreadScansForTests() { return g_twoThreadScans.load(); }

std::optional<PicMatch> FindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                     const SearchOptions& options) {
    SearchFrame shared(frame, options);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        std::optional<Plan> plan = MakePlan(shared, *pics[i], options);
        if (!plan) continue;
        if (auto at = FirstOf(frame, *plan, options)) return PicMatch{static_cast<int>(i), at->first, at->second};
    }
    return std::nullopt;
}

std::vector<PicMatch> FindAllPics(const Image& frame, std::span<const PicTemplate* const> pics,
                                  const SearchOptions& options) {
    std::vector<PicMatch> out;
    std::set<std::pair<int, int>> taken;
    SearchFrame shared(frame, options);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        std::optional<Plan> plan = MakePlan(shared, *pics[i], options);
        if (!plan) continue;
        for (const auto& at : AllOf(frame, *plan, options))
            if (taken.insert(at).second) out.push_back({static_cast<int>(i), at.first, at.second});
    }
    return out;
}

}  // namespace engine
