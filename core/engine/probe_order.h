// The order in which a template's pixels are compared: pixels whose colours are rare in
// the frame come first, so that a wrong position is given up after few comparisons.
// Any order gives the same results; only the speed depends on it.
#pragma once

#include <vector>

#include "color_sample.h"
#include "match_kernels.h"
#include "pic_template.h"

namespace engine {

// The counted pixels of `pic`, as probes for a frame `frameWidth` pixels wide: `ranked` of
// them, spread over the template, first, ordered by how rarely their tolerance box occurs in
// the frame's colour sample, then the others.
std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked);

}  // namespace engine
