// The best-match search, in order:
//  1. The exact search (FindFirstPic at sim 1.0): where the picture matches in full, the
//     first such corner in scan order is the answer, found at a fraction of the cost.
//  2. The probes: every counted pixel, rarest colours in the frame first (probe_order.h),
//     on the area's byte planes (frame_planes.h).
//  3. The seed (best_match_seed.cpp), a good corner to start from, and window planes for
//     groups of 8 x 8 and of 4 x 4 corners (window_planes.h).
//  4. The scan (best_match_scan.cpp), band by band in scan order: groups of corners whose
//     windows prove more mismatches than the best corner so far leaves room for are given
//     up, the corners left are counted.
// Large searches split the seed's rows and the planes' rows between two threads, which then
// take the bands in turn and share the best corner.
#include "best_match.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <thread>
#include <utility>

#include "best_match_scan.h"
#include "color_sample.h"
#include "pic_search_testing.h"
#include "probe_order.h"

namespace engine {
namespace {

// The sizes of the groups of corners, rising: windows of 8 x 8 and 4 x 4 give up most of
// their groups, and groups of 2 or of 16 added cost more than they saved (docs/engine.md).
constexpr int kGroupSizes[] = {4, 8};
static_assert(std::size(kGroupSizes) <= SearchScratch::kWindowLevels);

std::atomic<long long> g_byExactSearch{0};
std::atomic<long long> g_twoThreadScans{0};

// Runs `work(0)` here and, with two threads, `work(1)` beside it; both have ended on return.
template <typename Work>
void OnThreads(bool two, Work&& work) {
    if (!two) return work(0);
    std::thread helper([&] { work(1); });
    work(0);
    helper.join();
}

// The corners of `area`, its byte planes, made whole, and every counted pixel as a probe on
// them, rarest colours first (also as `probes`, with their colours).
BestSearch Prepare(const Image& frame, const PicTemplate& pic, const SearchOptions& options, Rect area,
                   FramePlanes& planes, std::vector<Probe>& probes) {
    BestSearch search;
    search.corners = CornerRect(area, pic.image.width, pic.image.height);
    search.dir = options.dir;
    search.counted = pic.opaque;
    search.kernels = &KernelsForSearch();
    ResetFramePlanes(frame, area, *search.kernels, planes);
    planes.Make(0, area.height());
    search.planes = &planes;
    probes = OrderProbes(pic, planes.stride, ColorSample(frame, area), options.delta, std::numeric_limits<int>::max());
    for (const Probe& p : probes) {
        int lo[3], hi[3];
        ToleranceRange(p.color, options.delta, lo, hi);
        search.probes.push_back(ProbeBetween(static_cast<std::int32_t>(p.offset), lo, hi));
    }
    return search;
}

// The level of groups of corners that `windows` serve: the probes as window tests, as many as
// the counters of the window kernels hold (fewer tests only give up fewer groups).
BestSearch::Level LevelOf(const WindowPlanes& windows, const std::vector<Probe>& probes, std::ptrdiff_t stride,
                          Tolerance delta) {
    BestSearch::Level level{&windows, {}};
    const std::size_t tests = std::min<std::size_t>(probes.size(), kMaxPlanarProbes);
    for (std::size_t i = 0; i < tests; ++i) {
        int lo[3], hi[3];
        ToleranceRange(probes[i].color, delta, lo, hi);
        const auto dx = static_cast<int>(probes[i].offset % stride), dy = static_cast<int>(probes[i].offset / stride);
        level.tests.push_back(WindowProbeBetween(static_cast<std::int32_t>(windows.Offset(dx, dy)), lo, hi));
    }
    return level;
}

}  // namespace

long long BestByExactSearchForTests() { return g_byExactSearch.load(); }
long long TwoThreadBestScansForTests() { return g_twoThreadScans.load(); }

std::optional<BestMatch> FindBestPic(const Image& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect area = ClipRect(options.area, frame.width, frame.height);
    const Image& im = pic.image;
    if (pic.opaque <= 0 || area.empty() || im.empty() || im.width > area.width() || im.height > area.height())
        return std::nullopt;
    std::optional<SearchScratch> own;
    SearchScratch& scratch = options.scratch ? *options.scratch : own.emplace();
    SearchOptions exact = options;
    exact.sim = 1.0;
    const PicTemplate* pics[] = {&pic};
    if (const std::optional<PicMatch> first = FindFirstPic(frame, pics, exact)) {
        g_byExactSearch.fetch_add(1, std::memory_order_relaxed);
        return BestMatch{first->x, first->y, pic.opaque, pic.opaque};
    }

    std::vector<Probe> probes;
    BestSearch search = Prepare(frame, pic, options, area, scratch.planes(), probes);
    WindowPlanes* windows[std::size(kGroupSizes)];
    for (std::size_t l = 0; l < std::size(kGroupSizes); ++l) {
        windows[l] = &scratch.windows(l);
        ResetWindowPlanes(area, kGroupSizes[l], *windows[l]);
    }
    for (std::size_t l = std::size(kGroupSizes); l-- > 0;)  // the scan tests the largest groups first
        search.levels.push_back(LevelOf(*windows[l], probes, search.planes->stride, options.delta));

    const long long corners = static_cast<long long>(search.corners.width()) * search.corners.height();
    const bool two = options.threads >= 2 && search.Bands() >= 2 && corners * pic.opaque >= ThreadThreshold();
    if (two) g_twoThreadScans.fetch_add(1, std::memory_order_relaxed);
    // Rows [from, to) of `rows` for one half: all of them on one thread.
    auto share = [two](int half, int rows) {
        return std::pair{two ? half * rows / 2 : 0, two ? (half + 1) * rows / 2 : rows};
    };
    std::vector<SeedCandidate> candidates[2];
    OnThreads(two, [&](int half) {
        const auto [top, bottom] = share(half, search.corners.height());
        candidates[half] = SeedCandidates(search, top, bottom);
        const auto [from, to] = share(half, area.height());
        MakeWindowRows(*search.planes, windows, from, to);
    });
    candidates[0].insert(candidates[0].end(), candidates[1].begin(), candidates[1].end());
    Leader leader;
    leader.Offer(SeedCorner(search, std::move(candidates[0])));
    OnThreads(two, [&](int half) { ScanBands(search, half, two ? 2 : 1, leader); });
    const Corner best = leader.Get();
    const auto [x, y] = search.CornerOf(best.place);
    return BestMatch{x, y, best.matched, pic.opaque};
}

}  // namespace engine
