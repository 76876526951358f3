// The probes of an exact search in the order one scan tries them, which the scan itself
// improves. Over a smooth area (a dark sea, a night sky) a dark or flat template holds at
// many positions for most of its pixels; such a position fails at last at one of a few
// pixels of its own, which the frame's sample, from which the probes were ordered, gives
// no reason to try early. On a game map's sea one such pixel gave up 91 to 98 % of the
// positions that held for the first 40 probes, and those runs cost two thirds of the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "planar_kernels.h"

namespace engine {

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
    int first() const { return count() < kHardAfter ? count() : kHardAfter; }

    // For the position at `at` of planes r, g, b, which held the first() probes: the first
    // of the rest that it fails is learnt. Nothing changes when it holds every probe.
    void Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at);

private:
    std::span<const PlanarProbe> probes_;  // the plan's, or own_ once something is learnt
    std::vector<PlanarProbe> own_;
    int learnt_ = 0;
};

}  // namespace engine
