#include "search_plan.h"

#include <algorithm>
#include <atomic>

#include "frame_planes.h"
#include "mismatch_bound.h"
#include "pic_search_testing.h"
#include "probe_order.h"

namespace engine {
namespace {

std::atomic<long long> g_frontLoadedPlans{0};
std::atomic<long long> g_twoTogetherPlans{0};

// The range filter is kept beside the bound tests when it gives up at least this fraction of
// the groups sampled; below that its cost exceeds what it saves them (measured on photographs,
// a wallpaper and a textured map).
constexpr double kBlocksBesideBounds = 0.4;

// The bound tests of a counted plan, placed on the pixel and the pair planes.
void AddBoundTests(SearchFrame& frame, const PicTemplate& pic, Tolerance delta, Plan& plan) {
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

}  // namespace

SearchFrame::SearchFrame(const Image& image, const SearchOptions& options)
    : kernels_(KernelsForSearch()),
      image_(image),
      area_(ClipRect(options.area, image.width, image.height)),
      sample_(image, area_),
      scratch_(options.scratch ? options.scratch : &own_) {}

const RangeImages& SearchFrame::ranges() {
    if (!rangesBuilt_) {
        BuildRangeImages(image_, area_, kernels_, scratch_->ranges());
        rangesBuilt_ = true;
    }
    return scratch_->ranges();
}

FramePlanes& SearchFrame::planes() {
    if (!planesReset_) {
        ResetFramePlanes(image_, area_, kernels_, scratch_->planes());
        planesReset_ = true;
    }
    return scratch_->planes();
}

BoundPlanes& SearchFrame::bound() {
    if (!boundReset_) {
        scratch_->bound().Reset(planes());
        boundReset_ = true;
    }
    return scratch_->bound();
}

std::optional<Plan> MakePlan(SearchFrame& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect area = frame.area();
    const Image& im = pic.image;
    if (area.empty() || im.empty() || im.width > area.width() || im.height > area.height()) return std::nullopt;
    Plan plan;
    plan.kernels = &frame.kernels();
    plan.corners = CornerRect(area, im.width, im.height);
    plan.maxMiss = pic.opaque - RequiredMatches(pic.opaque, options.sim);
    plan.delta = options.delta;
    plan.dir = options.dir;
    plan.kind = pic.opaque > kMaxPlanarProbes ? PlanKind::kPacked : plan.maxMiss == 0 ? PlanKind::kExact : PlanKind::kCounted;
    // The probes by rarity, for positions `stride` pixels a row; an exact search then puts
    // first those that give up the positions the first ones let through.
    auto orderedProbes = [&](int stride) {
        std::vector<Probe> probes = OrderProbes(pic, stride, frame.sample(), options.delta, RankedProbeCount(plan.maxMiss));
        if (plan.maxMiss == 0 && FrontLoadForHardPositions(probes, stride, frame.image(), plan.corners, options.delta))
            g_frontLoadedPlans.fetch_add(1, std::memory_order_relaxed);
        return probes;
    };
    if (plan.kind == PlanKind::kPacked) {
        plan.packed = orderedProbes(frame.image().width);
    } else {
        plan.planes = &frame.planes();
        plan.rows = im.height;
        const std::vector<Probe> probes = orderedProbes(plan.planes->stride);
        for (const Probe& p : probes) {
            int lo[3], hi[3];
            ToleranceRange(p.color, options.delta, lo, hi);
            plan.planar.push_back(ProbeBetween(static_cast<std::int32_t>(p.offset), lo, hi));
        }
        if (plan.kind == PlanKind::kExact && probes.size() >= 2 &&
            ProbesBeforeFirstLook(probes[0], plan.planes->stride, frame.image(), plan.corners, options.delta,
                                  plan.kernels->planar.lanes) == 2) {
            plan.probesBeforeFirstLook = 2;
            g_twoTogetherPlans.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (plan.kind == PlanKind::kCounted) AddBoundTests(frame, pic, options.delta, plan);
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

long long FrontLoadedPlansForTests() { return g_frontLoadedPlans.load(); }
long long TwoTogetherPlansForTests() { return g_twoTogetherPlans.load(); }

}  // namespace engine
