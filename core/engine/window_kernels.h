// The counting of the window tests (window_planes.h) of the best-match search: one call
// counts, for a run of neighbouring groups of corners of one row, 128 (AVX2), 64 (SSE2) or
// 1 (plain C++) at a time, the template pixels whose window misses their tolerance range,
// that is those that mismatch at every corner of the group, and gives up a group as soon as
// more do than allowed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bound_kernels.h"

namespace engine {

// One template pixel: where its window lies from the group's (WindowPlanes::Offset), and per
// channel the constants its window is compared with, each held four times over so that a
// vector can be filled from it in one load. The test holds where, in some channel, the
// least byte's plane lies below `above` (the least is above the range) or the greatest's
// below `below` (the greatest is below it), as signed bytes.
struct WindowProbe {
    std::int32_t offset = 0;
    std::uint32_t above4[3] = {0, 0, 0};  // (255 - hi) with the top bit flipped
    std::uint32_t below4[3] = {0, 0, 0};  // lo with the top bit flipped
};

// The probe at `offset` for the ranges lo[c] .. hi[c] (0 <= lo[c] <= hi[c] <= 255).
WindowProbe WindowProbeBetween(std::int32_t offset, const int lo[3], const int hi[3]);

// Lane i is bit i % 64 of alive[i / 64]; a call keeps it set where it is set and at most
// `maxMiss` (below 32767) of the probes hold for the windows at byte `at` + i of the six
// planes, which start at base + j * planeBytes; it clears every other bit of the kernel's
// lanes. Bytes are read from `at` up to 31 past the last lane alive.
using WindowKernelFn = void (*)(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at,
                                const WindowProbe* probes, int count, int maxMiss, std::uint64_t* alive);

struct WindowKernel {
    int lanes = 1;
    WindowKernelFn count = nullptr;
};

}  // namespace engine
