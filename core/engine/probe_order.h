// The order in which a template's pixels are compared: pixels whose colours are rare in
// the frame come first, so that a wrong position is given up after few comparisons.
// Any order gives the same results; only the speed depends on it.
#pragma once

#include <cstddef>
#include <vector>

#include "color_sample.h"
#include "image.h"
#include "match_kernels.h"
#include "pic_template.h"

namespace engine {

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

}  // namespace engine
