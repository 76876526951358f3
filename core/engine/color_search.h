// Finding a single colour in a frame.
#pragma once

#include <optional>
#include <utility>

#include "match_rules.h"

namespace engine {

// The first pixel of `area` (clipped) in scan order whose every channel is within the
// spec's tolerance, widened by WidenBySim(sim), of the spec's colour.
std::optional<std::pair<int, int>> FindColor(const Image& frame, Rect area, const ColorSpec& spec, double sim,
                                             ScanDir dir);

}  // namespace engine
