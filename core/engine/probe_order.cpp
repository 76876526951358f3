#include "probe_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "band_sort.h"
#include "color_sample.h"

namespace engine {

int RankedProbeCount(int maxMiss) { return maxMiss == 0 ? 1024 : std::numeric_limits<int>::max(); }

std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked) {
    const Image& im = pic.image;
    const int count = im.width * im.height;

    // Visit the template in a scattered order so that neighbours, which tend to agree,
    // do not follow each other; sort the first `ranked` counted pixels stably by the sampled
    // frequency, in 64 bands, and let the others follow in the scattered order.
    int stride = 7919;
    while (count > 1 && std::gcd(stride, count) != 1) stride += 2;
    constexpr int kBands = 64;
    // First the sampled frequency, then its band.
    std::vector<std::pair<int, Probe>> banded;
    banded.reserve(static_cast<std::size_t>(std::min(ranked, pic.opaque)));
    std::vector<Probe> rest;
    int maxNear = 1;
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(stride)) % count)) {
        int x = k % im.width, y = k / im.width;
        if (!pic.counts(x, y)) continue;
        const Pixel p = im.at(x, y);
        const Probe probe{static_cast<std::ptrdiff_t>(y) * frameWidth + x, p};
        if (static_cast<int>(banded.size()) == ranked) {
            rest.push_back(probe);
            continue;
        }
        const int lo[3] = {Red(p) - delta.r, Green(p) - delta.g, Blue(p) - delta.b};
        const int hi[3] = {Red(p) + delta.r, Green(p) + delta.g, Blue(p) + delta.b};
        banded.push_back({sample.CountIn(lo, hi), probe});
        maxNear = std::max(maxNear, banded.back().first);
    }
    for (auto& [near, probe] : banded) near = static_cast<int>(static_cast<long long>(near) * (kBands - 1) / maxNear);
    std::vector<Probe> out = SortByBand(banded, kBands);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

namespace {

// Positions sampled; the probes after which a sampled position counts as hard; how many hard
// positions the choice is made on. Hard positions must be at least 1 in 256 of the sample
// for a new order to be worth its making.
constexpr int kSamples = 1024;
constexpr int kFirstProbes = 4;
constexpr int kKeptHard = 64;
constexpr int kHardShare = 256;
// Fewer positions than this cost less to search than to sample (a part of a frame searched
// again, a small area).
constexpr long long kLeastPositions = 16 * kSamples;
// Probes among the first this many may be moved, at most this many of them. Two orders are
// tried: the probes moved while each gave up at least an eighth of the hard positions left,
// and all those moved while any gave up one.
constexpr int kCandidates = 1024;
constexpr int kMoved = 24;
constexpr int kLeastShare = 8;
// The candidates are tried on this many hard positions left; the best of them, this many,
// on all of them; at most this many such shortlists.
constexpr int kScreening = 4;
constexpr int kShortlist = 32;
constexpr int kDraws = 4;
// The orders are compared on this many runs of kRunLanes neighbouring positions, which the
// vector kernels test together, going on while any of them holds: a run costs the probes
// up to the one that gives up its last position, at most kCostCap.
constexpr int kRuns = 8;
constexpr int kRunLanes = 32;
constexpr int kCostCap = 32;
// Runs sampled for the share of runs the first probe leaves positions in.
constexpr int kShareRuns = 128;

// Probes as offsets in the frame's own rows, each with its colour.
struct FrameProbe {
    std::ptrdiff_t at;
    Pixel color;
};

bool Holds(const Pixel* corner, const FrameProbe& p, Tolerance delta) { return Within(corner[p.at], p.color, delta); }

FrameProbe InFrame(const Probe& p, std::ptrdiff_t stride, const Image& frame) {
    return {p.offset / stride * frame.width + p.offset % stride, p.color};
}

// Numbers below n drawn from a fixed sequence: the same frame and template are always
// sampled alike, and get the same order.
struct FixedSequence {
    std::uint32_t state = 0x2545F491u;
    int operator()(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((static_cast<std::uint64_t>(state) * static_cast<std::uint32_t>(n)) >> 32);
    }
};

// The probes the runs starting at `runs` cost in the order `order` (indices into `probes`).
int RunsCost(const std::vector<const Pixel*>& runs, int lanes, const std::vector<FrameProbe>& probes,
             const std::vector<int>& order, Tolerance delta) {
    int cost = 0;
    const int cap = std::min(kCostCap, static_cast<int>(order.size()));
    for (const Pixel* run : runs) {
        std::uint32_t alive = lanes == kRunLanes ? ~std::uint32_t{0} : (std::uint32_t{1} << lanes) - 1;
        int k = 0;
        for (; k < cap && alive; ++k) {
            const FrameProbe& p = probes[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
            for (std::uint32_t m = alive; m; m &= m - 1)
                if (!Holds(run + std::countr_zero(m), p, delta)) alive &= ~(m & -m);
        }
        cost += k;
    }
    return cost;
}

}  // namespace

bool FrontLoadForHardPositions(std::vector<Probe>& probes, std::ptrdiff_t stride, const Image& frame, Rect corners,
                               Tolerance delta) {
    if (static_cast<int>(probes.size()) <= kFirstProbes || corners.empty() ||
        static_cast<long long>(corners.width()) * corners.height() < kLeastPositions)
        return false;
    const int candidates = std::min(kCandidates, static_cast<int>(probes.size()));
    std::vector<FrameProbe> near;
    near.reserve(static_cast<std::size_t>(candidates));
    auto place = [&](int i) { near.push_back(InFrame(probes[static_cast<std::size_t>(i)], stride, frame)); };
    for (int i = 0; i < kFirstProbes; ++i) place(i);

    FixedSequence next;
    std::vector<const Pixel*> hard;
    int hardCount = 0;
    for (int i = 0; i < kSamples; ++i) {
        const int x = corners.left + next(corners.width()), y = corners.top + next(corners.height());
        const Pixel* corner = frame.row(y) + x;
        bool held = true;
        for (int k = 0; k < kFirstProbes && held; ++k) held = Holds(corner, near[static_cast<std::size_t>(k)], delta);
        if (!held) continue;
        ++hardCount;
        if (static_cast<int>(hard.size()) < kKeptHard) hard.push_back(corner);
    }
    if (hardCount * kHardShare < kSamples) return false;
    for (int i = kFirstProbes; i < candidates; ++i) place(i);

    // Greedily the probe that gives up most of the hard positions left, chosen from a
    // shortlist: the probes that give up most of the first few positions left, with a bit
    // for each hard position they give up. A new shortlist is drawn when none of the
    // present one gives up any position left, at most kDraws in all.
    std::uint64_t left = hard.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hard.size()) - 1;
    std::vector<std::pair<int, int>> shortlist;  // (-positions given up, probe)
    std::vector<std::uint64_t> givesUp;
    std::vector<bool> isMoved(near.size(), false);
    auto draw = [&] {
        shortlist.clear();
        std::vector<const Pixel*> first;
        for (std::uint64_t m = left; m && static_cast<int>(first.size()) < kScreening; m &= m - 1)
            first.push_back(hard[static_cast<std::size_t>(std::countr_zero(m))]);
        for (std::size_t i = 0; i < near.size(); ++i) {
            if (isMoved[i]) continue;
            int count = 0;
            for (const Pixel* corner : first) count += !Holds(corner, near[i], delta);
            if (count > 0) shortlist.push_back({-count, static_cast<int>(i)});
        }
        if (shortlist.size() > kShortlist) {
            std::nth_element(shortlist.begin(), shortlist.begin() + kShortlist, shortlist.end());
            shortlist.resize(kShortlist);
        }
        givesUp.assign(shortlist.size(), 0);
        for (std::size_t s = 0; s < shortlist.size(); ++s)
            for (std::size_t h = 0; h < hard.size(); ++h)
                if (!Holds(hard[h], near[static_cast<std::size_t>(shortlist[s].second)], delta))
                    givesUp[s] |= std::uint64_t{1} << h;
    };
    std::vector<int> moved;
    std::size_t fewer = 0;  // moved while each gave up an eighth of the hard positions left
    bool fresh = false;
    int draws = 1;
    draw();
    while (static_cast<int>(moved.size()) < kMoved && left) {
        std::size_t best = 0;
        int bestCount = 0;
        for (std::size_t s = 0; s < givesUp.size(); ++s) {
            const int count = std::popcount(givesUp[s] & left);
            if (count > bestCount) best = s, bestCount = count;
        }
        if (bestCount == 0) {
            if (fresh || draws == kDraws) break;  // fresh: no probe gives up the first positions left
            draw();
            ++draws;
            fresh = true;
            continue;
        }
        fresh = false;
        if (bestCount * kLeastShare >= std::popcount(left) && fewer == moved.size()) ++fewer;
        const int probe = shortlist[best].second;
        moved.push_back(probe);
        isMoved[static_cast<std::size_t>(probe)] = true;
        left &= ~givesUp[best];
        givesUp[best] = 0;
    }
    if (moved.empty()) return false;

    // The present order, or the moved probes (those that gave up much, or all) first and the
    // others after them as they were: whichever costs the sampled runs least.
    const int lanes = std::min(kRunLanes, corners.width());
    std::vector<const Pixel*> runs;
    for (int i = 0; i < kRuns; ++i) {
        const int x = corners.left + next(corners.width() - lanes + 1), y = corners.top + next(corners.height());
        runs.push_back(frame.row(y) + x);
    }
    auto movedFirst = [&](std::size_t count) {
        std::vector<int> order(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<bool> first(near.size(), false);
        for (int i : order) first[static_cast<std::size_t>(i)] = true;
        for (int i = 0; i < static_cast<int>(near.size()); ++i)
            if (!first[static_cast<std::size_t>(i)]) order.push_back(i);
        return order;
    };
    std::vector<int> after;
    int cost = RunsCost(runs, lanes, near, movedFirst(0), delta);
    std::vector<std::size_t> counts = {fewer};
    if (moved.size() != fewer) counts.push_back(moved.size());
    for (std::size_t count : counts) {
        if (count == 0) continue;
        std::vector<int> order = movedFirst(count);
        const int c = RunsCost(runs, lanes, near, order, delta);
        if (c < cost) cost = c, after = std::move(order);
    }
    if (after.empty()) return false;
    std::vector<Probe> reordered;
    reordered.reserve(probes.size());
    for (int i : after) reordered.push_back(probes[static_cast<std::size_t>(i)]);
    reordered.insert(reordered.end(), probes.begin() + candidates, probes.end());
    probes = std::move(reordered);
    return true;
}

double FirstProbeRunShare(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes) {
    if (corners.empty() || static_cast<long long>(corners.width()) * corners.height() < kLeastPositions) return 0;
    const FrameProbe probe = InFrame(first, stride, frame);
    FixedSequence next;
    int held = 0;
    for (int i = 0; i < kShareRuns; ++i) {
        const int x = corners.left + next(corners.width()), y = corners.top + next(corners.height());
        const Pixel* run = frame.row(y) + x;
        const int n = std::min(lanes, corners.right - x);
        for (int lane = 0; lane < n; ++lane)
            if (Holds(run + lane, probe, delta)) {
                ++held;
                break;
            }
    }
    return static_cast<double>(held) / kShareRuns;
}


// Measured on the benchmark's frames (AVX2), a run a look: testing two probes first cost
// 3 to 16 % less time where a tenth or more of the runs held the first probe, 2 to 8 % more
// where fewer than a twentieth did, whose runs end at the first probe; with two runs a look,
// still 4 to 8 % less on the world map's dark sea.
constexpr double kTwoProbesFirstFrom = 0.1;

int ProbesBeforeFirstLook(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes) {
    return FirstProbeRunShare(first, stride, frame, corners, delta, lanes) >= kTwoProbesFirstFrom ? 2 : 1;
}

void ExactOrder::Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at) {
    const auto rest = probes_.begin() + probesBeforeHard();
    const auto probe = std::find_if(rest, probes_.end(), [&](const PlanarProbe& p) { return !InsideAll(p, r, g, b, at); });
    if (probe == probes_.end()) return;
    if (own_.empty()) own_.assign(probes_.begin(), probes_.end());
    const auto mine = own_.begin() + (probe - probes_.begin());
    if (learnt_ == kMostLearnt) --learnt_;  // the last one learnt goes back among the rest
    std::rotate(own_.begin() + kLearntAt + learnt_, mine, mine + 1);
    probes_ = own_;
    ++learnt_;
}

}  // namespace engine
