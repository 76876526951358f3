// The inner loop of the template search: compares a run of neighbouring positions with
// a template at once, pixel by pixel in a chosen order, and gives up on a position as
// soon as it has more mismatches than allowed.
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
    const char* name = "";
};

// The widest kernel this processor runs (AVX2, SSE2, or plain C++).
const MatchKernel& BestKernel();
// Plain C++, one position at a time; also the tail of every row.
const MatchKernel& ScalarKernel();

}  // namespace engine
