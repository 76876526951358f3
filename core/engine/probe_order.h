// The order in which a template's pixels are compared: pixels whose colours are rare in
// the frame come first, so that a wrong position is given up after few comparisons.
// Any order gives the same results; only the speed depends on it.
//
// The ordering policy, stage by stage:
// - Ranking (probe_order.cpp): RankedProbeCount says how many pixels to rank, OrderProbes
//   ranks them by how rarely their colours occur in the frame's sample.
// - Front-loading (front_load.cpp), exact searches only: FrontLoadForHardPositions, in
//   three parts: the sample (the hard positions among sampled top-left corners), the greedy
//   choice (a shortlist of probes and the ones moved to the front) and the check (sampled
//   runs' cost of the present order against the moved orders).
// - The two-probes-first choice (probe_order.cpp), exact planar searches:
//   ProbesBeforeFirstLook, from FirstProbeRunShare.
// - The exact order's learning (probe_order.cpp): ExactOrder, which an exact scan improves
//   as it goes.
// - Shared pieces: the scattered visit order (ForEachScattered), which ranking and the
//   bound tests (ChooseBoundTests, mismatch_bound.cpp) visit templates in; the small random
//   generator (FixedSequence), which front-loading, the two-probes-first choice and the
//   range filter's blocks (MakeRangeBlocks, range_filter.cpp) draw their samples from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "color_sample.h"
#include "image.h"
#include "match_kernels.h"
#include "match_rules.h"
#include "pic_template.h"
#include "planar_kernels.h"

namespace engine {

// ---- The scattered visit order

// Steps through n pixels start at this prime, far above most templates' widths, so that
// pixels that follow each other lie far apart: neighbours tend to agree, and ranked probes
// or bound tests that hold equally often then come from different places.
constexpr int kScatterStep = 7919;

// The step for `count` pixels: the first odd number from kScatterStep that shares no factor
// with `count`, so that stepping visits every pixel once.
constexpr int ScatterStep(int count) {
    int step = kScatterStep;
    while (count > 1 && std::gcd(step, count) != 1) step += 2;
    return step;
}

// Calls visit(x, y) once for every pixel of a width x height area, in the scattered order:
// pixel k * step mod (width * height), k = 0, 1, ...
template <class Visit>
void ForEachScattered(int width, int height, Visit&& visit) {
    const int count = width * height;
    const int step = ScatterStep(count);
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(step)) % count))
        visit(k % width, k / width);
}

// Calls visit(x, y) for the pixels of `pic` that count, in the scattered order.
template <class Visit>
void ForEachCountedScattered(const PicTemplate& pic, Visit&& visit) {
    ForEachScattered(pic.image.width, pic.image.height, [&](int x, int y) {
        if (pic.counts(x, y)) visit(x, y);
    });
}

// ---- The small random generator

// Numbers from a fixed sequence (a linear congruential generator): the same frame and
// template are always sampled alike, so a search plans alike every time.
class FixedSequence {
public:
    explicit constexpr FixedSequence(std::uint32_t seed) : state_(seed) {}

    // A number below n (n > 0): the next state scaled to 0 .. n-1, from its top bits.
    int Below(int n) {
        Step();
        return static_cast<int>((static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(n)) >> 32);
    }
    // A number below n (n > 0): the next state without its low byte, modulo n. The range
    // filter's block samples draw this way, so that its blocks stay as they were chosen.
    int BelowByRemainder(int n) {
        Step();
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
    }

private:
    void Step() { state_ = state_ * 1664525u + 1013904223u; }
    std::uint32_t state_;
};

// ---- Ranking

// How many of a template's pixels OrderProbes ranks by rarity for a search that allows
// `maxMiss` mismatches: an exact search gives most positions up at one of its first probes,
// so ranking 1024 pixels spread over the template serves it as well as ranking all, and a
// large template's ranking costs a fraction; searches that allow mismatches count many
// probes per position and rank all.
int RankedProbeCount(int maxMiss);

// The counted pixels of `pic`, as probes for a frame `frameWidth` pixels wide: `ranked` of
// them, spread over the template, first, ordered by how rarely their tolerance box occurs in
// the frame's colour sample, then the others.
std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked);

// ---- Sampling the frame (front-loading and the two-probes-first choice)

// A probe as an offset in the frame's own rows (frame.width pixels apart), with its colour,
// for testing it at sampled top-left corners of the frame.
struct ProbeInFrameRows {
    std::ptrdiff_t at;
    Pixel color;
};

// `p`, whose offset counts rows `stride` pixels apart, in the rows of `frame`.
inline ProbeInFrameRows InFrameRows(const Probe& p, std::ptrdiff_t stride, const Image& frame) {
    return {p.offset / stride * frame.width + p.offset % stride, p.color};
}

inline bool HoldsAt(const Pixel* corner, const ProbeInFrameRows& p, Tolerance delta) {
    return Within(corner[p.at], p.color, delta);
}

// Where fewer top-left corners than this are allowed (a part of a frame searched again, a
// small area), searching them costs less than sampling them.
constexpr long long kLeastSampledCorners = 16 * 1024;
inline bool WorthSampling(Rect corners) {
    return !corners.empty() && static_cast<long long>(corners.width()) * corners.height() >= kLeastSampledCorners;
}

// The seed of the corners front-loading and the two-probes-first choice sample.
constexpr std::uint32_t kCornerSampleSeed = 0x2545F491u;

// ---- Front-loading

// For an exact search, which gives a position up at its first mismatch. Rarity is counted
// colour by colour, but a dark or flat template over a large smooth area of like colours
// leaves many positions that match its first probes and then cost many compares each, and
// the vector kernels go on with a run of positions while any of them holds. When a sample
// of the positions `corners` allows (top-left corners in `frame`) shows enough such hard
// positions, the probes that give most of them up are chosen greedily and moved to the
// front, where sampled runs of positions say that this costs fewer compares. `probes` lie
// in rows `stride` pixels apart. True when the order changed.
bool FrontLoadForHardPositions(std::vector<Probe>& probes, std::ptrdiff_t stride, const Image& frame, Rect corners,
                               Tolerance delta);

// ---- The two-probes-first choice

// The share of runs of `lanes` neighbouring positions among the top-left corners `corners`
// of which the probe `first` (in rows `stride` pixels apart) holds at one at least, from a
// fixed sample of runs; 0 where there are too few positions to be worth sampling.
double FirstProbeRunShare(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes);

// How many probes an exact row kernel tests before its first look at a run of `lanes`
// positions: two where the first probe alone leaves positions in a tenth of the runs or more
// (FirstProbeRunShare), else one.
int ProbesBeforeFirstLook(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes);

// ---- The exact order's learning

// The probes of an exact search in the order one scan tries them, which the scan itself
// improves. Over a smooth area (a dark sea, a night sky) a dark or flat template holds at
// many positions for most of its pixels; such a position fails at last at one of a few
// pixels of its own, which the frame's sample, from which the probes were ordered, gives
// no reason to try early, and which then gives up most of the other such positions too.
class ExactOrder {
public:
    // A run of positions that holds for this many probes is hard: the scan finishes it with
    // the rest, and a position of it that fails teaches which probe to try early.
    static constexpr int kHardAfter = 32;
    // The probes learnt stand from this place on, at most this many: every run that holds
    // the probes before them pays for them. The first ones learnt stay, since the first
    // hard runs show the commonest kind; the last place takes each new one.
    static constexpr int kLearntAt = 2;
    static constexpr int kMostLearnt = 8;

    // Reads `probes` until the first probe learnt, which makes a copy to reorder: most
    // scans learn nothing and copy nothing. `probes` outlives the order.
    explicit ExactOrder(std::span<const PlanarProbe> probes) : probes_(probes) {}
    ExactOrder(const ExactOrder&) = delete;  // probes_ may point into own_
    ExactOrder& operator=(const ExactOrder&) = delete;

    const PlanarProbe* data() const { return probes_.data(); }
    int count() const { return static_cast<int>(probes_.size()); }
    // The probes a run must hold before it counts as hard: all of them when few.
    int probesBeforeHard() const { return count() < kHardAfter ? count() : kHardAfter; }

    // For the position at `at` of planes r, g, b, which held the probesBeforeHard() probes:
    // the first of the rest that it fails is learnt. Nothing changes when it holds every probe.
    void Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at);

private:
    std::span<const PlanarProbe> probes_;  // the plan's, or own_ once something is learnt
    std::vector<PlanarProbe> own_;
    int learnt_ = 0;
};

}  // namespace engine
