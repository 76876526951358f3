// The pixel comparisons of the template search on byte planes (frame_planes.h): one call
// compares a template with a run of neighbouring positions of one row, 32 (AVX2), 16
// (SSE2) or 1 (plain C++) at a time, and gives up on a position as soon as it has more
// mismatches than allowed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// One counted template pixel: where it lies relative to the position in the planes, and
// the inclusive range each channel of the frame pixel there must fall in (the
// template's colour widened by the tolerance, cut at 0 and 255).
struct PlanarProbe {
    std::int32_t offset = 0;
    std::uint8_t lo[3] = {0, 0, 0};  // red, green, blue
    std::uint8_t hi[3] = {0, 0, 0};
};

// Bit i set when position `at` + i of planes r, g, b has at most `maxMiss` mismatches.
// Only the positions set in `alive` are looked at; the others come back clear. `count`
// is at most kMaxPlanarProbes.
using PlanarKernelFn = std::uint32_t (*)(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                                         std::ptrdiff_t at, const PlanarProbe* probes, int count, int maxMiss,
                                         std::uint32_t alive);

struct PlanarKernel {
    int lanes = 1;
    PlanarKernelFn match = nullptr;
};

// The counters are 16 bits wide.
constexpr int kMaxPlanarProbes = 32000;

// The widest kernel this processor runs.
const PlanarKernel& BestPlanarKernel();

// The per-instruction-set kernels, for the dispatch and for tests that compare them.
std::uint32_t PlanarMatchAvx2(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                              const PlanarProbe* probes, int count, int maxMiss, std::uint32_t alive);
std::uint32_t PlanarMatchSse2(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                              const PlanarProbe* probes, int count, int maxMiss, std::uint32_t alive);

}  // namespace engine
