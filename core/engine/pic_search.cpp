#include "pic_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <set>
#include <thread>
#include <utility>

#include "bound_kernels.h"
#include "color_sample.h"
#include "engine_kernels.h"
#include "frame_planes.h"
#include "match_kernels.h"
#include "mismatch_bound.h"
#include "pic_search_testing.h"
#include "planar_kernels.h"
#include "probe_order.h"
#include "range_filter.h"
#include "window_planes.h"

namespace engine {
namespace {

// Below this many position-pixel pairs a second thread costs more than it saves.
constexpr long long kDefaultThreadWorthIt = 2'000'000;
std::atomic<long long> g_threadWorthIt{kDefaultThreadWorthIt};
std::atomic<long long> g_twoThreadScans{0};
std::atomic<long long> g_boundRuns{0};
std::atomic<long long> g_hardRuns{0};
std::atomic<long long> g_frontLoadedPlans{0};
std::atomic<long long> g_twoTogetherPlans{0};

// What every picture of one search shares: the kernels, the clipped area, its colour sample,
// the byte planes and, once a picture allows mismatches, the frame's group ranges. Each is
// made when a picture first needs it.
class Frame {
public:
    Frame(const Image& image, const SearchOptions& options)
        : kernels_(KernelsForSearch()),
          image_(image),
          area_(ClipRect(options.area, image.width, image.height)),
          sample_(image, area_),
          scratch_(options.scratch ? options.scratch : &own_) {}
    const EngineKernels& kernels() const { return kernels_; }
    const Image& image() const { return image_; }
    Rect area() const { return area_; }
    const ColorSample& sample() const { return sample_; }
    const RangeImages& ranges() {
        if (!rangesBuilt_) {
            BuildRangeImages(image_, area_, kernels_, scratch_->ranges());
            rangesBuilt_ = true;
        }
        return scratch_->ranges();
    }
    // Rows are made as the scans first read them (FramePlanes::Make).
    FramePlanes& planes() {
        if (!planesReset_) {
            ResetFramePlanes(image_, area_, kernels_, scratch_->planes());
            planesReset_ = true;
        }
        return scratch_->planes();
    }
    BoundPlanes& bound() {
        if (!boundReset_) {
            scratch_->bound().Reset(planes());
            boundReset_ = true;
        }
        return scratch_->bound();
    }

private:
    const EngineKernels& kernels_;  // chosen once for the whole search
    const Image& image_;
    Rect area_;
    ColorSample sample_;
    SearchScratch own_;
    SearchScratch* scratch_;
    bool rangesBuilt_ = false;
    bool planesReset_ = false;
    bool boundReset_ = false;
};

struct Plan {
    const EngineKernels* kernels = nullptr;  // the search's (Frame::kernels)
    int maxMiss = 0;
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
    // Byte planes and their probes; when the template is too large for the planar
    // counters, packed probes on the frame itself instead.
    FramePlanes* planes = nullptr;
    int rows = 0;  // the template's height: rows of planes a row of positions reads
    std::vector<PlanarProbe> planar;
    int together = 1;  // exact: the probes the row kernel tests before its first look at a run
    std::vector<Probe> packed;
    Tolerance delta;
    // With blocks: groups of positions are filtered first.
    const RangeImages* ranges = nullptr;
    std::vector<RangeBlock> blocks;
    // With bound tests: 2 x 2 groups of positions, then single positions, are given up
    // once more tests hold than mismatches are allowed; the rest are counted exactly.
    // The planes are made row by row as runs first need them: a band of two rows of
    // positions reads `boundRows` plane rows from its first one.
    BoundPlanes* bound = nullptr;
    std::vector<BoundProbe> pairTests, pixelTests;
    int boundRows = 0;
    int probeCount() const { return planes ? static_cast<int>(planar.size()) : static_cast<int>(packed.size()); }
};

// The group filter is kept beside the bound tests when it gives up at least this fraction of
// the groups sampled; below that its cost exceeds what it saves them (measured on photographs,
// a wallpaper and a textured map).
constexpr double kBlocksBesideBounds = 0.4;

void AddBoundTests(Frame& frame, const PicTemplate& pic, Tolerance delta, Plan& plan) {
    const std::vector<BoundTest> tests = ChooseBoundTests(pic, frame.sample(), delta);
    // Fewer tests than the allowance could never give a position up.
    if (static_cast<int>(tests.size()) <= plan.maxMiss) return;
    BoundPlanes& planes = frame.bound();
    for (const BoundTest& t : tests) {
        planes.Need(t.channel, t.side);
        plan.boundRows = std::max(plan.boundRows, t.dy + 2);
        // The constants stay below 127 (a test that could never hold is left out), so c + 1
        // is a signed byte.
        const std::uint32_t threshold4 = static_cast<std::uint8_t>(t.constant + 1) * 0x01010101u;
        plan.pixelTests.push_back(
            {static_cast<std::int32_t>(planes.pixelPlane(t.channel, t.side) + t.dy * planes.stride() + t.dx), threshold4});
        plan.pairTests.push_back({static_cast<std::int32_t>(planes.pairPlane(t.channel, t.side) + t.dy * planes.pairStride() +
                                                            (t.dx & 1) * planes.pairHalf() + t.dx / 2),
                                  threshold4});
    }
    plan.bound = &planes;
}

std::optional<Plan> MakePlan(Frame& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect area = frame.area();
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    Plan plan;
    plan.kernels = &frame.kernels();
    plan.corners = {area.left, area.top, area.right - im.width + 1, area.bottom - im.height + 1};
    plan.maxMiss = pic.opaque - RequiredMatches(pic.opaque, options.sim);
    plan.delta = options.delta;
    plan.dir = options.dir;
    // The probes by rarity, for positions `stride` pixels a row; an exact search then puts
    // first those that give up the positions the first ones let through.
    auto orderedProbes = [&](int stride) {
        std::vector<Probe> probes = OrderProbes(pic, stride, frame.sample(), options.delta, RankedProbeCount(plan.maxMiss));
        if (plan.maxMiss == 0 && FrontLoadForHardPositions(probes, stride, frame.image(), plan.corners, options.delta))
            g_frontLoadedPlans.fetch_add(1, std::memory_order_relaxed);
        return probes;
    };
    if (pic.opaque <= kMaxPlanarProbes) {
        plan.planes = &frame.planes();
        plan.rows = im.height;
        const Tolerance d = options.delta;
        const std::vector<Probe> probes = orderedProbes(plan.planes->stride);
        for (const Probe& p : probes) {
            int lo[3], hi[3];
            ToleranceRange(p.color, d, lo, hi);
            plan.planar.push_back(ProbeBetween(static_cast<std::int32_t>(p.offset), lo, hi));
        }
        if (plan.maxMiss == 0 && probes.size() >= 2 &&
            ProbesBeforeFirstLook(probes[0], plan.planes->stride, frame.image(), plan.corners, d,
                                  plan.kernels->planar.lanes) == 2) {
            plan.together = 2;
            g_twoTogetherPlans.fetch_add(1, std::memory_order_relaxed);
        }
    } else {
        plan.packed = orderedProbes(frame.image().width);
    }
    if (plan.planes && plan.maxMiss > 0) AddBoundTests(frame, pic, options.delta, plan);
    // Exact searches reject a position at its first mismatch; the filter pays off only
    // where many mismatches are allowed, and beside the bound tests only where it gives
    // up many positions.
    if (plan.maxMiss > 0 && im.width >= kRangeBlock && im.height >= kRangeBlock) {
        plan.ranges = &frame.ranges();
        plan.blocks = MakeRangeBlocks(pic, *plan.ranges, frame.sample(), options.delta, plan.maxMiss,
                                      plan.bound ? kBlocksBesideBounds : 0.0);
        if (plan.blocks.empty()) plan.ranges = nullptr;
    }
    return plan;
}

// Each of the low `bits` bits of `in` becomes `times` neighbouring bits: one bit per group
// of positions becomes one per position (at most 64).
std::uint64_t Spread(std::uint64_t in, int bits, int times) {
    std::uint64_t out = 0;
    const std::uint64_t one = (std::uint64_t{1} << times) - 1;
    for (int g = 0; g < bits; ++g)
        if (in & (std::uint64_t{1} << g)) out |= one << (g * times);
    return out;
}

// The low n bits set (n up to 64; none below 0).
std::uint64_t LowBits(int n) { return n >= 64 ? ~std::uint64_t{0} : n <= 0 ? 0 : (std::uint64_t{1} << n) - 1; }

// The bound kernels' lanes as words of bits.
using BoundBits = std::array<std::uint64_t, kBoundWords>;

// 64 bits of `bits` from bit `from` on (zeros past the end).
std::uint64_t BitsFrom(const BoundBits& bits, int from) {
    const int word = from / 64, shift = from % 64;
    if (word >= kBoundWords) return 0;
    std::uint64_t out = bits[static_cast<std::size_t>(word)] >> shift;
    if (shift != 0 && word + 1 < kBoundWords) out |= bits[static_cast<std::size_t>(word + 1)] << (64 - shift);
    return out;
}

bool AnyBit(const BoundBits& bits) {
    for (std::uint64_t w : bits)
        if (w != 0) return true;
    return false;
}

// Which corners of a row may still match after the filters, as bits, each filter's answer
// kept for the band of rows it covers: the group filter per group of kGroup positions, for
// a band of kGroup rows; with bound tests, the 2 x 2 groups per band of two rows, worked
// out a run of groups at a time when a row first asks for them.
class GroupBits {
public:
    explicit GroupBits(const Plan& plan) : plan_(plan) {
        if (plan.ranges) bits_.resize(static_cast<std::size_t>(Groups() + 31) / 32);
        if (plan.bound) {
            const int runs = (Pairs() + plan.kernels->bound.lanes - 1) / plan.kernels->bound.lanes;
            pairBits_.resize(static_cast<std::size_t>(runs));
            pairDone_.resize(static_cast<std::size_t>(runs));
        }
    }
    // Whether the group filter gave up every corner of row y: most rows of a search for an
    // absent picture, which then cost no more than this.
    bool NoneLeft(int y) {
        if (!plan_.ranges) return false;
        const int band = (y - plan_.corners.top) / kGroup;
        if (band != band_) Fill(band);
        return !anyLeft_;
    }
    // Bit j: corner `first` + j of row y (counted from the corners' left edge) passes the
    // group filter; n corners (up to 64), `first` a multiple of kGroup unless n is 1.
    std::uint64_t Filtered(int y, int first, int n) {
        if (!plan_.ranges) return LowBits(n);
        const std::uint32_t groups = For(y, first / kGroup);
        return n == 1 ? groups & 1u : Spread(groups, (n + kGroup - 1) / kGroup, kGroup) & LowBits(n);
    }
    // Bit j: corner `first` + j of row y lies in a 2 x 2 group that may still match; n
    // corners (up to 64), `first` a multiple of n, n even unless it is 1.
    std::uint64_t Paired(int y, int first, int n) {
        const int pairBand = (y - plan_.corners.top) / 2;
        if (pairBand != pairBand_) {
            pairBand_ = pairBand;
            std::fill(pairDone_.begin(), pairDone_.end(), false);
        }
        const int group = first / 2, runLanes = plan_.kernels->bound.lanes;
        const int run = group / runLanes;
        if (!pairDone_[static_cast<std::size_t>(run)]) {
            pairBits_[static_cast<std::size_t>(run)] = PairRun(y, run);
            pairDone_[static_cast<std::size_t>(run)] = true;
        }
        const std::uint64_t bits = BitsFrom(pairBits_[static_cast<std::size_t>(run)], group % runLanes);
        return n == 1 ? bits & 1u : Spread(bits, n / 2, 2);
    }

private:
    int Groups() const { return (plan_.corners.width() + kGroup - 1) / kGroup; }
    int Pairs() const { return (plan_.corners.width() + 1) / 2; }
    // Bit j: group `first` + j of the row band holding y (up to 32 groups).
    std::uint32_t For(int y, int first) {
        const int band = (y - plan_.corners.top) / kGroup;
        if (band != band_) Fill(band);
        const int word = first / 32, shift = first % 32;
        std::uint64_t pair = bits_[static_cast<std::size_t>(word)];
        if (static_cast<std::size_t>(word + 1) < bits_.size())
            pair |= static_cast<std::uint64_t>(bits_[static_cast<std::size_t>(word + 1)]) << 32;
        return static_cast<std::uint32_t>(pair >> shift);
    }
    void Fill(int band) {
        band_ = band;
        anyLeft_ = false;
        std::fill(bits_.begin(), bits_.end(), 0u);
        const RangeImages& r = *plan_.ranges;
        const RangeFilter& filter = plan_.kernels->range;
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(band) * kGroup * r.width;
        for (int k = 0; k < Groups(); k += filter.lanes) {
            std::uint32_t maybe = filter.filter(r.lo.data(), r.hi.data(), row + k, plan_.blocks.data(),
                                                static_cast<int>(plan_.blocks.size()), plan_.maxMiss);
            for (; maybe != 0; maybe &= maybe - 1) {
                const int g = k + std::countr_zero(maybe);
                if (g < Groups()) {
                    bits_[static_cast<std::size_t>(g / 32)] |= 1u << (g % 32);
                    anyLeft_ = true;
                }
            }
        }
    }
    // The 2 x 2 groups of run `run` of the band holding y that survive the bound tests.
    BoundBits PairRun(int y, int run) {
        const BoundKernel& kernel = plan_.kernels->bound;
        const int first = run * kernel.lanes;
        const int count = std::min(kernel.lanes, Pairs() - first);
        BoundBits alive{};
        for (int w = 0; w * 64 < count; ++w) {
            std::uint64_t& word = alive[static_cast<std::size_t>(w)];
            word = LowBits(count - w * 64);
            // A 2 x 2 group lies in one group of the filter before: one bit there is two here.
            if (plan_.ranges)
                word &= kernel.lanes == 1 ? For(y, first / 2) & 1u : Spread(For(y, (first + w * 64) / 2), 32, 2);
        }
        if (!AnyBit(alive)) return alive;
        g_boundRuns.fetch_add(1, std::memory_order_relaxed);
        MakeBoundRows(y);
        const BoundPlanes& b = *plan_.bound;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y - plan_.corners.top) / 2 * 2 * b.pairStride() + first;
        kernel.count(b.base(), at, plan_.pairTests.data(), static_cast<int>(plan_.pairTests.size()), plan_.maxMiss,
                     alive.data());
        return alive;
    }
public:
    // The plane rows that the runs of the band of two rows holding y read.
    void MakeBoundRows(int y) {
        const int first = (y - plan_.corners.top) / 2 * 2;
        if (first == madeFrom_) return;
        madeFrom_ = first;
        plan_.bound->Build(first, first + plan_.boundRows);
    }

private:
    const Plan& plan_;
    int madeFrom_ = -1;
    std::vector<std::uint32_t> bits_;
    int band_ = -1;
    bool anyLeft_ = false;
    std::vector<BoundBits> pairBits_;
    std::vector<bool> pairDone_;
    int pairBand_ = -1;
};

// The order in which one scan tries an exact plan's probes; empty for other plans.
ExactOrder ExactOrderOf(const Plan& plan) {
    return ExactOrder(plan.maxMiss == 0 ? std::span<const PlanarProbe>(plan.planar) : std::span<const PlanarProbe>());
}

// Calls emit(x) for the matching corners xa <= x < xb of row y in the row's scan direction
// until emit returns true; returns whether it did.
template <typename Emit>
bool ScanRow(const Plan& plan, const Image& frame, GroupBits& groups, ExactOrder& order, int y, int xa, int xb,
             Emit&& emit) {
    const int x0 = plan.corners.left;
    const bool left = ColumnsLeft(plan.dir);
    if (xa >= xb || groups.NoneLeft(y)) return false;
    // Bit j: corner x + j lies in [xa, xb); n corners.
    auto inside = [&](int x, int n) {
        const std::uint64_t upTo = LowBits(std::clamp(xb - x, 0, 64));
        const std::uint64_t from = ~LowBits(std::clamp(xa - x, 0, 64));
        return upTo & from & LowBits(n);
    };
    if (plan.planes) {
        const PlanarKernel& kernel = plan.kernels->planar;
        const int lanes = kernel.lanes;
        FramePlanes& p = *plan.planes;
        p.Make(y - p.area.top, y - p.area.top + plan.rows);
        const std::ptrdiff_t rowAt = static_cast<std::ptrdiff_t>(y - p.area.top) * p.stride - p.area.left;
        // Spans start at multiples of `lanes` from the left edge, so that they hold whole groups.
        const int firstSpan = (xa - x0) / lanes, endSpan = (xb - x0 + lanes - 1) / lanes;
        auto emitSpan = [&](int x, std::uint32_t found) {
            for (; found != 0;) {
                const int bit = left ? 31 - std::countl_zero(found) : std::countr_zero(found);
                if (emit(x + bit)) return true;
                found &= ~(1u << bit);
            }
            return false;
        };
        if (plan.maxMiss == 0 && !plan.ranges && !plan.bound) {
            // Exact, nothing before the count: one call walks the row with the first probes,
            // and returns at each run that holds them, which the rest then finish (FindAllPics
            // goes on past a match).
            const int spans = endSpan - firstSpan;
            const int firstX = x0 + (left ? endSpan - 1 : firstSpan) * lanes;
            const int lastX = x0 + (left ? firstSpan : endSpan - 1) * lanes;
            const std::ptrdiff_t step = left ? -lanes : lanes;
            const auto firstAlive = static_cast<std::uint32_t>(inside(firstX, lanes));
            const auto lastAlive = static_cast<std::uint32_t>(inside(lastX, lanes));
            const int count = order.count(), first = order.probesBeforeHard();
            std::uint32_t held = 0;
            // Counted for the tests once a row, not with an atomic add in the loop that both
            // threads of a scan run.
            struct HardRuns {
                long long n = 0;
                ~HardRuns() {
                    if (n != 0) g_hardRuns.fetch_add(n, std::memory_order_relaxed);
                }
            } hardRuns;
            for (int from = 0; from < spans;) {
                const int s = kernel.exactRow(p.red(), p.green(), p.blue(), rowAt + firstX, step, spans, from, firstAlive,
                                              lastAlive, order.data(), first, plan.together, &held);
                if (s < 0) return false;
                const int x = firstX + s * static_cast<int>(step);
                std::uint32_t found = held;
                if (first < count) {
                    ++hardRuns.n;
                    found = kernel.match(p.red(), p.green(), p.blue(), rowAt + x, order.data() + first, count - first, 0, held);
                    if (const std::uint32_t failed = held & ~found)
                        order.Learn(p.red(), p.green(), p.blue(), rowAt + x + std::countr_zero(failed));
                }
                if (emitSpan(x, found)) return true;
                from = s + 1;
            }
            return false;
        }
        // The bound tests run on runs of boundLanes corners (a whole number of spans);
        // their answer serves each span of the run.
        const BoundKernel& bound = plan.kernels->bound;
        const int boundLanes = bound.lanes;
        const std::ptrdiff_t boundAt =
            plan.bound ? static_cast<std::ptrdiff_t>(y - p.area.top) * plan.bound->stride() - p.area.left : 0;
        int boundRun = -1;
        BoundBits boundBits{};
        for (int i = firstSpan; i < endSpan; ++i) {
            const int s = left ? endSpan - 1 - (i - firstSpan) : i;
            const int x = x0 + s * lanes;
            auto alive = static_cast<std::uint32_t>(inside(x, lanes) & groups.Filtered(y, x - x0, lanes));
            if (alive != 0 && plan.bound) {
                const int run = (x - x0) / boundLanes;
                if (run != boundRun) {
                    boundRun = run;
                    const int at = x0 + run * boundLanes;
                    for (int w = 0; w < kBoundWords; ++w) {
                        const int from = at + w * 64, n = std::min(64, boundLanes - w * 64);
                        boundBits[static_cast<std::size_t>(w)] =
                            n <= 0 ? 0
                                   : inside(from, n) & groups.Filtered(y, from - x0, n) & groups.Paired(y, from - x0, n);
                    }
                    if (AnyBit(boundBits)) {
                        g_boundRuns.fetch_add(1, std::memory_order_relaxed);
                        groups.MakeBoundRows(y);
                        bound.count(plan.bound->base(), boundAt + at, plan.pixelTests.data(),
                                    static_cast<int>(plan.pixelTests.size()), plan.maxMiss, boundBits.data());
                    }
                }
                alive &= static_cast<std::uint32_t>(BitsFrom(boundBits, x - x0 - run * boundLanes));
            }
            if (alive == 0) continue;
            const std::uint32_t found = kernel.match(p.red(), p.green(), p.blue(), rowAt + x, plan.planar.data(),
                                                     static_cast<int>(plan.planar.size()), plan.maxMiss, alive);
            if (emitSpan(x, found)) return true;
        }
        return false;
    }
    // Templates too large for the planar counters: one position at a time on the frame.
    const Pixel* row = frame.row(y);
    const int count = static_cast<int>(plan.packed.size());
    for (int i = 0; i < xb - xa; ++i) {
        const int x = left ? xb - 1 - i : xa + i;
        if (groups.Filtered(y, x - x0, 1) == 0) continue;
        if (ScalarKernel().block(row + x, plan.packed.data(), count, plan.maxMiss, plan.delta) && emit(x)) return true;
    }
    return false;
}

// Rows [from, to) of the plan, counted in scan order.
template <typename Emit>
bool ScanRows(const Image& frame, const Plan& plan, int from, int to, const std::atomic<bool>* stop, Emit&& emit) {
    GroupBits groups(plan);
    ExactOrder order = ExactOrderOf(plan);
    for (int i = from; i < to; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        int y = RowsUp(plan.dir) ? plan.corners.bottom - 1 - i : plan.corners.top + i;
        if (ScanRow(plan, frame, groups, order, y, plan.corners.left, plan.corners.right, [&](int x) { return emit(x, y); }))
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

// Two threads read the planes side by side: they are made whole before, not row by row as
// each thread's runs would need them.
void MakePlanesWhole(const Plan& plan) {
    if (plan.planes) plan.planes->Make(0, plan.planes->area.height());
    if (plan.bound) plan.bound->Build(0, plan.bound->area().height());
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
    MakePlanesWhole(plan);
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
    MakePlanesWhole(plan);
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
    ExactOrder order = ExactOrderOf(*plan);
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
            if (ScanRow(*plan, frame, groups, order, y, xa, xb, [&](int x) {
                    found = {x, y};
                    return true;
                }))
                return found;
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
long long BoundRunsForTests() { return g_boundRuns.load(); }
long long HardRunsForTests() { return g_hardRuns.load(); }
long long FrontLoadedPlansForTests() { return g_frontLoadedPlans.load(); }
long long TwoTogetherPlansForTests() { return g_twoTogetherPlans.load(); }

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
