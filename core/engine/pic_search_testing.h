// What the engine's tests, benchmarks and fuzzers reach inside it for: the search's thread
// threshold and counters, and the plain versions of the vector loops that they check the
// others against. The program itself never includes this header.
#pragma once

#include <cstdint>

#include "bound_kernels.h"
#include "frame_planes.h"
#include "image.h"
#include "planar_kernels.h"
#include "simd_level.h"

namespace engine {

// Searches with at least this much work (positions times the pixels a position needs
// at most) use the second thread when allowed; tests lower it to reach that path on
// small frames. Returns the previous value.
long long SetThreadThresholdForTests(long long work);
// How many scans have run on two threads so far.
long long TwoThreadScansForTests();
// How many runs of positions the bound tests (mismatch_bound.h) have looked at so far.
long long BoundRunsForTests();
// How many runs of positions exact searches have finished after they held the first
// probes (exact_order.h).
long long HardRunsForTests();
// How many exact searches so far moved probes to the front for the hard positions of
// their frame (probe_order.h).
long long FrontLoadedPlansForTests();
// How many exact searches so far had their row kernel test two probes before its first
// look at a run.
long long TwoTogetherPlansForTests();

// The plain kernels, one position a call.
const PlanarKernel& ScalarPlanarKernel();
const BoundKernel& ScalarBoundKernel();

// CopyColours and SameColours (pixel_rows.h), and SplitChannels (frame_planes.h), with the
// instructions of `level`, which the processor must run.
void CopyColours(SimdLevel level, const std::uint32_t* from, Pixel* to, int n);
bool SameColours(SimdLevel level, const std::uint32_t* from, const Pixel* image, int n);

}  // namespace engine
