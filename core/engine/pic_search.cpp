#include "pic_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <set>
#include <thread>
#include <utility>

#include "color_sample.h"
#include "frame_planes.h"
#include "match_kernels.h"
#include "planar_kernels.h"
#include "probe_order.h"
#include "range_filter.h"

namespace engine {
namespace {

// Below this many position-pixel pairs a second thread costs more than it saves.
constexpr long long kDefaultThreadWorthIt = 2'000'000;
std::atomic<long long> g_threadWorthIt{kDefaultThreadWorthIt};
std::atomic<long long> g_twoThreadScans{0};

// What every picture of one search shares: the clipped area, its colour sample, the byte
// planes and, once a picture allows mismatches, the frame's group ranges. Each is made
// when a picture first needs it.
class Frame {
public:
    Frame(const Image& image, const SearchOptions& options)
        : image_(image),
          area_(ClipRect(options.area, image.width, image.height)),
          sample_(image, area_),
          scratch_(options.scratch ? options.scratch : &own_) {}
    const Image& image() const { return image_; }
    Rect area() const { return area_; }
    const ColorSample& sample() const { return sample_; }
    const RangeImages& ranges() {
        if (!rangesBuilt_) {
            BuildRangeImages(image_, area_, scratch_->ranges());
            rangesBuilt_ = true;
        }
        return scratch_->ranges();
    }
    const FramePlanes& planes() {
        if (!planesBuilt_) {
            BuildFramePlanes(image_, area_, scratch_->planes());
            planesBuilt_ = true;
        }
        return scratch_->planes();
    }

private:
    const Image& image_;
    Rect area_;
    ColorSample sample_;
    SearchScratch own_;
    SearchScratch* scratch_;
    bool rangesBuilt_ = false;
    bool planesBuilt_ = false;
};

struct Plan {
    int maxMiss = 0;
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
    // Byte planes and their probes; when the template is too large for the planar
    // counters, packed probes on the frame itself instead.
    const FramePlanes* planes = nullptr;
    std::vector<PlanarProbe> planar;
    std::vector<Probe> packed;
    Tolerance delta;
    // With blocks: groups of positions are filtered first.
    const RangeImages* ranges = nullptr;
    std::vector<RangeBlock> blocks;
    int probeCount() const { return planes ? static_cast<int>(planar.size()) : static_cast<int>(packed.size()); }
};

std::uint8_t Low(int v, int d) { return static_cast<std::uint8_t>(std::max(0, v - d)); }
std::uint8_t High(int v, int d) { return static_cast<std::uint8_t>(std::min(255, v + d)); }

std::optional<Plan> MakePlan(Frame& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect area = frame.area();
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    Plan plan;
    plan.corners = {area.left, area.top, area.right - im.width + 1, area.bottom - im.height + 1};
    plan.maxMiss = pic.opaque - RequiredMatches(pic.opaque, options.sim);
    plan.delta = options.delta;
    plan.dir = options.dir;
    if (pic.opaque <= kMaxPlanarProbes) {
        plan.planes = &frame.planes();
        const Tolerance d = options.delta;
        for (const Probe& p : OrderProbes(pic, plan.planes->stride, frame.sample(), d)) {
            PlanarProbe q;
            q.offset = static_cast<std::int32_t>(p.offset);
            q.lo[0] = Low(Red(p.color), d.r);
            q.lo[1] = Low(Green(p.color), d.g);
            q.lo[2] = Low(Blue(p.color), d.b);
            q.hi[0] = High(Red(p.color), d.r);
            q.hi[1] = High(Green(p.color), d.g);
            q.hi[2] = High(Blue(p.color), d.b);
            plan.planar.push_back(q);
        }
    } else {
        plan.packed = OrderProbes(pic, frame.image().width, frame.sample(), options.delta);
    }
    // Exact searches reject a position at its first mismatch; the filter pays off only
    // where many mismatches are allowed.
    if (plan.maxMiss > 0 && im.width >= kRangeBlock && im.height >= kRangeBlock) {
        plan.ranges = &frame.ranges();
        plan.blocks = MakeRangeBlocks(pic, *plan.ranges, frame.sample(), options.delta);
    }
    return plan;
}

// The corners of one row that may still match after the group filter, as bits per group
// of kGroup positions; kept for the rows of one band of kGroup rows.
class GroupBits {
public:
    explicit GroupBits(const Plan& plan) : plan_(plan) {
        if (plan.ranges) bits_.resize(static_cast<std::size_t>(Groups() + 31) / 32);
    }
    // Bit j: group `first` + j of the row band holding y (up to 32 groups).
    std::uint32_t For(int y, int first) {
        if (!plan_.ranges) return ~0u;
        const int band = (y - plan_.corners.top) / kGroup;
        if (band != band_) Fill(band);
        const int word = first / 32, shift = first % 32;
        std::uint64_t pair = bits_[static_cast<std::size_t>(word)];
        if (static_cast<std::size_t>(word + 1) < bits_.size())
            pair |= static_cast<std::uint64_t>(bits_[static_cast<std::size_t>(word + 1)]) << 32;
        return static_cast<std::uint32_t>(pair >> shift);
    }

private:
    int Groups() const { return (plan_.corners.width() + kGroup - 1) / kGroup; }
    void Fill(int band) {
        band_ = band;
        std::fill(bits_.begin(), bits_.end(), 0u);
        const RangeImages& r = *plan_.ranges;
        const RangeFilter& filter = BestRangeFilter();
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(band) * kGroup * r.width;
        for (int k = 0; k < Groups(); k += filter.lanes) {
            std::uint32_t maybe = filter.filter(r, row + k, plan_.blocks.data(), static_cast<int>(plan_.blocks.size()),
                                                plan_.maxMiss);
            for (; maybe != 0; maybe &= maybe - 1) {
                const int g = k + std::countr_zero(maybe);
                if (g < Groups()) bits_[static_cast<std::size_t>(g / 32)] |= 1u << (g % 32);
            }
        }
    }
    const Plan& plan_;
    std::vector<std::uint32_t> bits_;
    int band_ = -1;
};

// Each bit of `groups` stands for kGroup neighbouring positions.
std::uint32_t SpreadGroups(std::uint32_t groups, int lanes) {
    std::uint32_t out = 0;
    for (int g = 0; g * kGroup < lanes; ++g)
        if (groups & (1u << g)) out |= 0xFu << (g * kGroup);
    return out;
}

// Calls emit(x) for the matching corners xa <= x < xb of row y in the row's scan direction
// until emit returns true; returns whether it did.
template <typename Emit>
bool ScanRow(const Plan& plan, const Image& frame, GroupBits& groups, int y, int xa, int xb, Emit&& emit) {
    const int x0 = plan.corners.left;
    const bool left = ColumnsLeft(plan.dir);
    if (xa >= xb) return false;
    if (plan.planes) {
        const PlanarKernel& kernel = BestPlanarKernel();
        const int lanes = kernel.lanes;
        const FramePlanes& p = *plan.planes;
        const std::ptrdiff_t rowAt = static_cast<std::ptrdiff_t>(y - p.area.top) * p.stride - p.area.left;
        // Spans start at multiples of `lanes` from the left edge, so that they hold whole groups.
        const int firstSpan = (xa - x0) / lanes, endSpan = (xb - x0 + lanes - 1) / lanes;
        for (int i = firstSpan; i < endSpan; ++i) {
            const int s = left ? endSpan - 1 - (i - firstSpan) : i;
            const int x = x0 + s * lanes;
            const std::uint32_t upTo = xb - x >= 32 ? ~0u : (1u << (xb - x)) - 1;
            const std::uint32_t from = xa <= x ? ~0u : ~((1u << (xa - x)) - 1);
            std::uint32_t alive = upTo & from;
            if (plan.ranges) {
                const std::uint32_t bits = groups.For(y, (x - x0) / kGroup);
                alive &= lanes == 1 ? (bits & 1u) : SpreadGroups(bits, lanes);
            }
            if (alive == 0) continue;
            std::uint32_t found = kernel.match(p.red(), p.green(), p.blue(), rowAt + x, plan.planar.data(),
                                               static_cast<int>(plan.planar.size()), plan.maxMiss, alive);
            while (found != 0) {
                const int bit = left ? 31 - std::countl_zero(found) : std::countr_zero(found);
                if (emit(x + bit)) return true;
                found &= ~(1u << bit);
            }
        }
        return false;
    }
    // Templates too large for the planar counters: one position at a time on the frame.
    const Pixel* row = frame.row(y);
    const int count = static_cast<int>(plan.packed.size());
    for (int i = 0; i < xb - xa; ++i) {
        const int x = left ? xb - 1 - i : xa + i;
        if (plan.ranges && (groups.For(y, (x - x0) / kGroup) & 1u) == 0) continue;
        if (ScalarKernel().block(row + x, plan.packed.data(), count, plan.maxMiss, plan.delta) && emit(x)) return true;
    }
    return false;
}

// Rows [from, to) of the plan, counted in scan order.
template <typename Emit>
bool ScanRows(const Image& frame, const Plan& plan, int from, int to, const std::atomic<bool>* stop, Emit&& emit) {
    GroupBits groups(plan);
    for (int i = from; i < to; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        int y = RowsUp(plan.dir) ? plan.corners.bottom - 1 - i : plan.corners.top + i;
        if (ScanRow(plan, frame, groups, y, plan.corners.left, plan.corners.right, [&](int x) { return emit(x, y); }))
            return true;
    }
    return false;
}

bool UseTwoThreads(const Plan& plan, const SearchOptions& options) {
    long long work = static_cast<long long>(plan.corners.width()) * plan.corners.height() *
                     std::min<long long>(plan.probeCount(), plan.maxMiss + 8);
    const bool two = options.threads >= 2 && plan.corners.height() >= 2 && work >= g_threadWorthIt.load();
    if (two) ++g_twoThreadScans;
    return two;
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
    const Rect all{area.left, area.top, area.right - im.width + 1, area.bottom - im.height + 1};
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
    Frame shared(frame, part);
    std::optional<Plan> plan = MakePlan(shared, pic, part);
    if (!plan) return std::nullopt;
    const std::pair<int, int> stop = until ? ScanIndex(all, options.dir, until->first, until->second)
                                           : std::pair<int, int>{all.height(), 0};
    GroupBits groups(*plan);
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < box.height(); ++i) {
        const int y = RowsUp(options.dir) ? box.bottom - 1 - i : box.top + i;
        const int row = ScanIndex(all, options.dir, all.left, y).first;
        if (row > stop.first) break;
        // This row's intervals, merged, in the row's scan direction.
        spans.clear();
        for (const Rect& r : wanted)
            if (y >= r.top && y < r.bottom) spans.push_back({r.left, r.right});
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& s : spans) {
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
            std::optional<std::pair<int, int>> found;
            if (ScanRow(*plan, frame, groups, y, xa, xb, [&](int x) {
                    found = {x, y};
                    return true;
                }))
                return found;
        }
    }
    return std::nullopt;
}

SearchScratch::SearchScratch() : ranges_(std::make_unique<RangeImages>()), planes_(std::make_unique<FramePlanes>()) {}
SearchScratch::~SearchScratch() = default;

long long SetThreadThresholdForTests(long long work) { return g_threadWorthIt.exchange(work); }
long long TwoThreadScansForTests() { return g_twoThreadScans.load(); }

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
