// The pixel comparisons of the template search on byte planes (frame_planes.h): one call
// compares a template with a run of neighbouring positions of one row, 32 (AVX2), 16
// (SSE2) or 1 (plain C++) at a time, and gives up on a position as soon as it has more
// mismatches than allowed. Each instruction set's kernels are in its EngineKernels table
// (engine_kernels.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// One counted template pixel: where it lies relative to the position in the planes, and
// the inclusive range [hi - width, hi] each channel of the frame pixel there must fall in
// (the template's colour widened by the tolerance, cut at 0 and 255). Kept as its top and
// width: a byte f lies inside when hi - f, wrapping, is at most the width (below the range
// it is more, above it wraps past it), two vector steps rather than three.
struct PlanarProbe {
    std::int32_t offset = 0;
    std::uint8_t hi[3] = {0, 0, 0};  // red, green, blue
    std::uint8_t width[3] = {0, 0, 0};
};

// The probe at `offset` for the ranges lo[c] .. hi[c] (0 <= lo[c] <= hi[c] <= 255).
PlanarProbe ProbeBetween(std::int32_t offset, const int lo[3], const int hi[3]);

// Whether byte f of channel c lies in the probe's range.
inline bool Inside(const PlanarProbe& p, int c, std::uint8_t f) {
    return static_cast<std::uint8_t>(p.hi[c] - f) <= p.width[c];
}

// Whether the pixel at `at` + the probe's offset of planes r, g, b lies in its ranges.
inline bool InsideAll(const PlanarProbe& p, const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                      std::ptrdiff_t at) {
    const std::ptrdiff_t o = at + p.offset;
    return Inside(p, 0, r[o]) && Inside(p, 1, g[o]) && Inside(p, 2, b[o]);
}

// Bit i set when position `at` + i of planes r, g, b has at most `maxMiss` mismatches.
// Only the positions set in `alive` are looked at; the others come back clear. `count`
// is at most kMaxPlanarProbes.
using PlanarKernelFn = std::uint32_t (*)(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                                         std::ptrdiff_t at, const PlanarProbe* probes, int count, int maxMiss,
                                         std::uint32_t alive);

// Exact matches (no mismatch allowed) along a row: `runs` runs of `lanes` positions, the
// run s at `at` + s * step (step is lanes or -lanes: the row in its scan order), all
// positions of each looked at but those clear in `firstAlive` (run 0) and `lastAlive` (the
// last run). From run `from` on, the first run with a match: its number, and its matching
// positions as bits in *found; -1 if none. One call a row rather than one a run: an exact
// search gives up most runs at their first probe, where the call cost as much as the work.
// `probesBeforeLook` (1 or 2) probes are tested before the first look whether any position of a
// run is left: 2 where the first probe alone leaves some in many runs, so that whether a
// run ends there is hard to foretell and the wrong guess costs more than the second probe.
// Any value gives the same answer.
using PlanarExactRowFn = int (*)(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                                 std::ptrdiff_t at, std::ptrdiff_t step, int runs, int from, std::uint32_t firstAlive,
                                 std::uint32_t lastAlive, const PlanarProbe* probes, int count, int probesBeforeLook,
                                 std::uint32_t* found);

// Which positions of run s of a row (PlanarExactRowFn) are looked at: all `all` lanes,
// less those clear in firstAlive on run 0 and in lastAlive on the last run; none past the
// row. Internal linkage: each instruction set's file compiles its own copy, so no copy
// built for AVX2 can be the one the plain code calls.
namespace {
inline std::uint32_t RunAlive(int s, int runs, std::uint32_t firstAlive, std::uint32_t lastAlive, std::uint32_t all) {
    if (s >= runs) return 0;
    const std::uint32_t alive = s == 0 ? firstAlive & all : all;
    return s == runs - 1 ? alive & lastAlive : alive;
}
}  // namespace

// The matches of each of the kernel's lanes, positions `at` + lane of planes r, g, b, over all
// `count` probes (at most kMaxPlanarProbes) into matches[lane]. For counts that must be exact:
// the best-match search's (best_match.h) corners that may win, and its sample of probes.
using PlanarCountFn = void (*)(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                               const PlanarProbe* probes, int count, std::uint16_t* matches);

struct PlanarKernel {
    int lanes = 1;
    PlanarKernelFn match = nullptr;
    PlanarExactRowFn exactRow = nullptr;
    PlanarCountFn count = nullptr;
};

// The counters are 16 bits wide.
constexpr int kMaxPlanarProbes = 32000;

}  // namespace engine
