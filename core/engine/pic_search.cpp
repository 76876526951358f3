#include "pic_search.h"

#include <atomic>
#include <bit>
#include <set>
#include <thread>
#include <utility>

#include "color_sample.h"
#include "match_kernels.h"
#include "probe_order.h"
#include "range_filter.h"

namespace engine {
namespace {

// Below this many position-pixel pairs a second thread costs more than it saves.
constexpr long long kThreadWorthIt = 2'000'000;

// What every picture of one search shares: the clipped area, its colour sample and,
// once a picture allows mismatches, the frame's window ranges.
class Frame {
public:
    Frame(const Image& image, const SearchOptions& options)
        : image_(image),
          area_(ClipRect(options.area, image.width, image.height)),
          sample_(image, area_),
          scratch_(options.scratch) {}
    const Image& image() const { return image_; }
    Rect area() const { return area_; }
    const ColorSample& sample() const { return sample_; }
    const RangeImages& ranges() {
        if (!built_) {
            BuildRangeImages(image_, area_, scratch_ ? scratch_->ranges() : own_);
            built_ = true;
        }
        return scratch_ ? scratch_->ranges() : own_;
    }

private:
    const Image& image_;
    Rect area_;
    ColorSample sample_;
    SearchScratch* scratch_;
    RangeImages own_;
    bool built_ = false;
};

struct Plan {
    std::vector<Probe> probes;
    int maxMiss = 0;
    Tolerance delta;
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
    const RangeImages* ranges = nullptr;  // with blocks: positions are filtered first
    std::vector<RangeBlock> blocks;
};

std::optional<Plan> MakePlan(Frame& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect area = frame.area();
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    Plan plan;
    plan.corners = {area.left, area.top, area.right - im.width + 1, area.bottom - im.height + 1};
    plan.probes = OrderProbes(pic, frame.image().width, frame.sample(), options.delta);
    plan.maxMiss = pic.opaque - RequiredMatches(pic.opaque, options.sim);
    plan.delta = options.delta;
    plan.dir = options.dir;
    // Exact searches reject a position at its first mismatch; the filter pays off only
    // where many mismatches are allowed.
    if (plan.maxMiss > 0 && im.width >= kRangeBlock && im.height >= kRangeBlock) {
        plan.ranges = &frame.ranges();
        plan.blocks = MakeRangeBlocks(pic, *plan.ranges, frame.sample(), options.delta);
    }
    return plan;
}

// Matches among the corners x .. x + lanes - 1 of row y, as bits: the range filter
// first, then pixel comparisons for the corners it leaves.
unsigned FilterThenMatch(const Image& frame, const Plan& plan, int y, int x) {
    const Rect area = plan.ranges->area;
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(y - area.top) * plan.ranges->width + (x - area.left);
    const unsigned maybe = BestRangeFilter().filter(*plan.ranges, first, plan.blocks.data(),
                                                    static_cast<int>(plan.blocks.size()), plan.maxMiss);
    if (maybe == 0) return 0;
    const Pixel* row = frame.row(y);
    const Probe* probes = plan.probes.data();
    const int count = static_cast<int>(plan.probes.size());
    if (std::popcount(maybe) > 2) return maybe & BestKernel().block(row + x, probes, count, plan.maxMiss, plan.delta);
    unsigned found = 0;
    for (unsigned m = maybe; m != 0; m &= m - 1) {
        int lane = std::countr_zero(m);
        found |= ScalarKernel().block(row + x + lane, probes, count, plan.maxMiss, plan.delta) << lane;
    }
    return found;
}

// Calls emit(x) for the matching corners of row y in the row's scan direction until emit
// returns true; returns whether it did.
template <typename Emit>
bool ScanRow(const Image& frame, const Plan& plan, int y, Emit&& emit) {
    const bool filtered = plan.ranges != nullptr;
    const MatchKernel& wide = BestKernel();
    const MatchKernel& one = ScalarKernel();
    const Pixel* row = frame.row(y);
    const Probe* probes = plan.probes.data();
    const int count = static_cast<int>(plan.probes.size());
    const int lanes = wide.lanes;  // the range filter has as many
    const int x0 = plan.corners.left, x1 = plan.corners.right;
    auto block = [&](int x) {
        return filtered ? FilterThenMatch(frame, plan, y, x) : wide.block(row + x, probes, count, plan.maxMiss, plan.delta);
    };
    auto single = [&](int x) { return one.block(row + x, probes, count, plan.maxMiss, plan.delta) != 0; };

    // Whole blocks of lanes first, in scan order; the few corners left over one by one.
    if (!ColumnsLeft(plan.dir)) {
        int x = x0;
        for (; x + lanes <= x1; x += lanes)
            for (unsigned m = block(x); m != 0; m &= m - 1)
                if (emit(x + std::countr_zero(m))) return true;
        for (; x < x1; ++x)
            if (single(x) && emit(x)) return true;
    } else {
        int x = x1;
        for (; x - lanes >= x0; x -= lanes)
            for (unsigned m = block(x - lanes); m != 0;) {
                int bit = 31 - std::countl_zero(m);
                if (emit(x - lanes + bit)) return true;
                m &= ~(1u << bit);
            }
        for (; x > x0; --x)
            if (single(x - 1) && emit(x - 1)) return true;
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

SearchScratch::SearchScratch() : ranges_(std::make_unique<RangeImages>()) {}
SearchScratch::~SearchScratch() = default;

std::optional<PicMatch> FindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                     const SearchOptions& options) {
    Frame shared(frame, options);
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
    Frame shared(frame, options);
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
