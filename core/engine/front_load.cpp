// Front-loading an exact search's probes for the hard positions of a smooth frame, in three
// parts: the sample finds the hard positions, the greedy choice picks the probes that give
// them up, and the check keeps the order that costs sampled runs of positions least.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>

#include "probe_order.h"

namespace engine {
namespace {

// ---- The sample: the hard positions among sampled top-left corners

// Corners sampled; the probes after which a sampled corner counts as hard; how many hard
// corners the choice is made on (a bit each in a 64-bit mask). Hard corners must be at least
// 1 in kHardShare of the sample for a new order to be worth its making.
constexpr int kSamples = 1024;
constexpr int kFirstProbes = 4;
constexpr int kKeptHard = 64;
constexpr int kHardShare = 256;

struct HardCorners {
    std::vector<const Pixel*> kept;  // the first kKeptHard found
    int count = 0;                   // all found
};

// The sampled corners at which the order's first kFirstProbes probes, `first`, all hold.
HardCorners SampleHardCorners(std::span<const ProbeInFrameRows> first, const Image& frame, Rect corners,
                              Tolerance delta, FixedSequence& draws) {
    HardCorners hard;
    for (int i = 0; i < kSamples; ++i) {
        const int x = corners.left + draws.Below(corners.width()), y = corners.top + draws.Below(corners.height());
        const Pixel* corner = frame.row(y) + x;
        bool held = true;
        for (int k = 0; k < kFirstProbes && held; ++k) held = HoldsAt(corner, first[static_cast<std::size_t>(k)], delta);
        if (!held) continue;
        ++hard.count;
        if (static_cast<int>(hard.kept.size()) < kKeptHard) hard.kept.push_back(corner);
    }
    return hard;
}

// ---- The greedy choice: a shortlist of probes, and the ones moved to the front

// Probes among the first kCandidates may be moved, at most kMoved of them. Two orders are
// tried: the probes moved while each gave up at least 1 in kLeastShare of the hard corners
// left, and all those moved while any gave up one.
constexpr int kCandidates = 1024;
constexpr int kMoved = 24;
constexpr int kLeastShare = 8;
// The candidates are tried on kScreening hard corners left, which is cheap; the best
// kShortlist of them on all; at most kDraws such shortlists.
constexpr int kScreening = 4;
constexpr int kShortlist = 32;
constexpr int kDraws = 4;

using CornerMask = std::uint64_t;  // a bit per kept hard corner
static_assert(kKeptHard == 64, "a hard corner per bit of CornerMask");

struct Shortlist {
    std::vector<int> probes;            // indices into the candidates
    std::vector<CornerMask> givesUp;    // per probe, the hard corners it gives up
};

// The candidates not yet moved that give up most of the first kScreening corners `left`,
// at most kShortlist of them, each with the hard corners it gives up.
Shortlist DrawShortlist(const std::vector<ProbeInFrameRows>& candidates, const std::vector<bool>& isMoved,
                        const std::vector<const Pixel*>& hard, CornerMask left, Tolerance delta) {
    std::vector<const Pixel*> first;
    for (CornerMask m = left; m && static_cast<int>(first.size()) < kScreening; m &= m - 1)
        first.push_back(hard[static_cast<std::size_t>(std::countr_zero(m))]);
    std::vector<std::pair<int, int>> ranked;  // (-corners given up, probe)
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isMoved[i]) continue;
        int count = 0;
        for (const Pixel* corner : first) count += !HoldsAt(corner, candidates[i], delta);
        if (count > 0) ranked.push_back({-count, static_cast<int>(i)});
    }
    if (ranked.size() > kShortlist) {
        std::nth_element(ranked.begin(), ranked.begin() + kShortlist, ranked.end());
        ranked.resize(kShortlist);
    }
    Shortlist list;
    list.givesUp.assign(ranked.size(), 0);
    for (std::size_t s = 0; s < ranked.size(); ++s) {
        list.probes.push_back(ranked[s].second);
        for (std::size_t h = 0; h < hard.size(); ++h)
            if (!HoldsAt(hard[h], candidates[static_cast<std::size_t>(ranked[s].second)], delta))
                list.givesUp[s] |= CornerMask{1} << h;
    }
    return list;
}

struct MovedProbes {
    std::vector<int> probes;  // indices into the candidates, in the order chosen
    std::size_t fewer = 0;    // the first this many each gave up 1 in kLeastShare of the corners left
};

// Greedily the probe of the shortlist that gives up most of the hard corners left; a new
// shortlist is drawn when none of the present one gives up any corner left, unless none of
// a fresh one does either.
MovedProbes ChooseMovedProbes(const std::vector<ProbeInFrameRows>& candidates, const std::vector<const Pixel*>& hard,
                              Tolerance delta) {
    CornerMask left = hard.size() == kKeptHard ? ~CornerMask{0} : (CornerMask{1} << hard.size()) - 1;
    std::vector<bool> isMoved(candidates.size(), false);
    MovedProbes moved;
    Shortlist list = DrawShortlist(candidates, isMoved, hard, left, delta);
    bool fresh = false;
    int draws = 1;
    while (static_cast<int>(moved.probes.size()) < kMoved && left) {
        std::size_t best = 0;
        int bestCount = 0;
        for (std::size_t s = 0; s < list.givesUp.size(); ++s) {
            const int count = std::popcount(list.givesUp[s] & left);
            if (count > bestCount) best = s, bestCount = count;
        }
        if (bestCount == 0) {
            if (fresh || draws == kDraws) break;
            list = DrawShortlist(candidates, isMoved, hard, left, delta);
            ++draws;
            fresh = true;
            continue;
        }
        fresh = false;
        if (bestCount * kLeastShare >= std::popcount(left) && moved.fewer == moved.probes.size()) ++moved.fewer;
        const int probe = list.probes[best];
        moved.probes.push_back(probe);
        isMoved[static_cast<std::size_t>(probe)] = true;
        left &= ~list.givesUp[best];
        list.givesUp[best] = 0;
    }
    return moved;
}

// ---- The check: sampled runs' cost of the present order against the moved orders

// The orders are compared on kRuns runs of kRunLanes neighbouring corners, which the vector
// kernels test together, going on while any of them holds: a run costs the probes up to the
// one that gives up its last corner, at most kCostCap.
constexpr int kRuns = 8;
constexpr int kRunLanes = 32;
constexpr int kCostCap = 32;

// The probes the runs starting at `runs` cost in the order `order` (indices into `probes`).
int RunsCost(const std::vector<const Pixel*>& runs, int lanes, const std::vector<ProbeInFrameRows>& probes,
             const std::vector<int>& order, Tolerance delta) {
    int cost = 0;
    const int cap = std::min(kCostCap, static_cast<int>(order.size()));
    for (const Pixel* run : runs) {
        std::uint32_t alive = lanes == kRunLanes ? ~std::uint32_t{0} : (std::uint32_t{1} << lanes) - 1;
        int k = 0;
        for (; k < cap && alive; ++k) {
            const ProbeInFrameRows& p = probes[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
            for (std::uint32_t m = alive; m; m &= m - 1)
                if (!HoldsAt(run + std::countr_zero(m), p, delta)) alive &= ~(m & -m);
        }
        cost += k;
    }
    return cost;
}

// The first `count` moved probes, then the other candidates in their present order.
std::vector<int> MovedFirst(const MovedProbes& moved, std::size_t count, std::size_t candidates) {
    std::vector<int> order(moved.probes.begin(), moved.probes.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<bool> first(candidates, false);
    for (int i : order) first[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < static_cast<int>(candidates); ++i)
        if (!first[static_cast<std::size_t>(i)]) order.push_back(i);
    return order;
}

// Of the present order and the moved ones (the probes that each gave up much first, or all
// moved first), the one that costs sampled runs least, as indices into the candidates;
// empty where that is the present order.
std::vector<int> CheaperOrder(const std::vector<ProbeInFrameRows>& candidates, const MovedProbes& moved,
                              const Image& frame, Rect corners, Tolerance delta, FixedSequence& draws) {
    const int lanes = std::min(kRunLanes, corners.width());
    std::vector<const Pixel*> runs;
    for (int i = 0; i < kRuns; ++i) {
        const int x = corners.left + draws.Below(corners.width() - lanes + 1),
                  y = corners.top + draws.Below(corners.height());
        runs.push_back(frame.row(y) + x);
    }
    std::vector<int> cheaper;
    int cost = RunsCost(runs, lanes, candidates, MovedFirst(moved, 0, candidates.size()), delta);
    std::vector<std::size_t> counts = {moved.fewer};
    if (moved.probes.size() != moved.fewer) counts.push_back(moved.probes.size());
    for (std::size_t count : counts) {
        if (count == 0) continue;
        std::vector<int> order = MovedFirst(moved, count, candidates.size());
        const int c = RunsCost(runs, lanes, candidates, order, delta);
        if (c < cost) cost = c, cheaper = std::move(order);
    }
    return cheaper;
}

}  // namespace

bool FrontLoadForHardPositions(std::vector<Probe>& probes, std::ptrdiff_t stride, const Image& frame, Rect corners,
                               Tolerance delta) {
    if (static_cast<int>(probes.size()) <= kFirstProbes || !WorthSampling(corners)) return false;
    const int count = std::min(kCandidates, static_cast<int>(probes.size()));
    std::vector<ProbeInFrameRows> candidates;
    candidates.reserve(static_cast<std::size_t>(count));
    auto place = [&](int i) { candidates.push_back(InFrameRows(probes[static_cast<std::size_t>(i)], stride, frame)); };
    for (int i = 0; i < kFirstProbes; ++i) place(i);

    FixedSequence draws(kCornerSampleSeed);  // the sample's draws, then the check's
    const HardCorners hard = SampleHardCorners(candidates, frame, corners, delta, draws);
    if (hard.count * kHardShare < kSamples) return false;
    for (int i = kFirstProbes; i < count; ++i) place(i);
    const MovedProbes moved = ChooseMovedProbes(candidates, hard.kept, delta);
    if (moved.probes.empty()) return false;
    const std::vector<int> order = CheaperOrder(candidates, moved, frame, corners, delta, draws);
    if (order.empty()) return false;

    std::vector<Probe> reordered;
    reordered.reserve(probes.size());
    for (int i : order) reordered.push_back(probes[static_cast<std::size_t>(i)]);
    reordered.insert(reordered.end(), probes.begin() + count, probes.end());
    probes = std::move(reordered);
    return true;
}

}  // namespace engine
