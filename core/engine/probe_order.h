// The order in which a template's pixels are compared: pixels whose colours are rare in
// the frame come first, so that a wrong position is given up after few comparisons.
// Any order gives the same results; only the speed depends on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "color_sample.h"
#include "image.h"
#include "match_kernels.h"
#include "pic_template.h"
#include "planar_kernels.h"

namespace engine {

// How many of a template's pixels OrderProbes ranks by rarity for a search that allows
// `maxMiss` mismatches: an exact search gives most positions up at one of its first probes,
// so ranking 1024 pixels spread over the template serves it as well as ranking all (on real
// pictures the first probes then come from more places of the template and are less alike,
// and for 128 x 128 the ranking costs a sixteenth); searches that allow mismatches count
// many probes per position and rank all.
int RankedProbeCount(int maxMiss);

// The counted pixels of `pic`, as probes for a frame `frameWidth` pixels wide: `ranked` of
// them, spread over the template, first, ordered by how rarely their tolerance box occurs in
// the frame's colour sample, then the others.
std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked);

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

// The probes of an exact search in the order one scan tries them, which the scan itself
// improves. Over a smooth area (a dark sea, a night sky) a dark or flat template holds at
// many positions for most of its pixels; such a position fails at last at one of a few
// pixels of its own, which the frame's sample, from which the probes were ordered, gives
// no reason to try early. On a game map's sea one such pixel gave up 91 to 98 % of the
// positions that held for the first 40 probes, and those runs cost two thirds of the search.
class ExactOrder {
public:
    // A run of positions that holds for this many probes is hard: the scan finishes it with
    // the rest, and a position of it that fails teaches which probe to try early.
    static constexpr int kHardAfter = 32;
    // The probes learnt stand from this place on, at most this many: every run that holds
    // the probes before them pays for them. The first ones learnt stay; the last place
    // takes each new one. The first hard runs show the commonest kind (a scan that learnt
    // anew each time, the newest first, cost up to 18 % more on the same frames).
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
