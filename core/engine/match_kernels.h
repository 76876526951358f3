// The inner loop of the template search for templates too large for the planar counters
// (planar_kernels.h): compares one position with a template on the frame itself, pixel by
// pixel in a chosen order, and gives up on it as soon as it has more mismatches than allowed.
#pragma once

#include <cstddef>

#include "image.h"
#include "match_rules.h"

namespace engine {

// One counted template pixel: where it lies relative to the position, in frame pixels.
struct Probe {
    std::ptrdiff_t offset = 0;
    Pixel color = 0;
};

// Returns a bit per position base[0 .. lanes-1]: set when at most `maxMiss` of the
// probes differ by more than `tolerance` in some channel.
using BlockKernel = unsigned (*)(const Pixel* base, const Probe* probes, int count, int maxMiss, Tolerance tolerance);

struct MatchKernel {
    int lanes = 1;
    BlockKernel block = nullptr;
};

// Plain C++, one position at a time.
const MatchKernel& ScalarKernel();

}  // namespace engine
