// What the engine's tests, benchmarks and fuzzers reach inside it for: the search's thread
// threshold and counters, and the switch that makes searches run at one instruction set.
// The program itself never includes this header.
#pragma once

#include <cstdint>

#include "engine_kernels.h"

namespace engine {

// Searches with at least this much work (positions times the pixels a position needs
// at most) use the second thread when allowed; tests lower it to reach that path on
// small frames. Returns the previous value.
long long SetThreadThresholdForTests(long long work);
// That threshold now; the best-match search (best_match.h) shares it.
long long ThreadThreshold();
// How many scans have run on two threads so far.
long long TwoThreadScansForTests();
// How many runs of positions the bound tests (mismatch_bound.h) have looked at so far.
long long BoundRunsForTests();
// How many runs of positions exact searches have finished after they held the first
// probes (probe_order.h).
long long HardRunsForTests();
// How many scans so far were of templates too large for the planar counters, counted one
// position at a time on the frame (PackedScan).
long long PackedScansForTests();
// How many exact searches so far moved probes to the front for the hard positions of
// their frame (probe_order.h).
long long FrontLoadedPlansForTests();
// How many exact searches so far had their row kernel test two probes before its first
// look at a run.
long long TwoTogetherPlansForTests();

// How many best-match searches (best_match.h) so far were answered by the exact search, the
// picture matching in full somewhere; how many scanned their bands on two threads; how many
// groups of corners their window tests gave up.
long long BestByExactSearchForTests();
long long TwoThreadBestScansForTests();
long long GroupsGivenUpForTests();

// Makes searches take the kernels of `level` (engine_kernels.h), or of the widest level the
// processor runs where that is lower, until called again; returns the level taken before.
SimdLevel ForceSimdForTests(SimdLevel level);
// How many searches so far took the kernels of `level` (KernelsForSearch).
long long SearchesForTests(SimdLevel level);

}  // namespace engine
