// Every vector loop the engine calls, as one table per instruction set. A search takes one
// table when it starts (ActiveKernels) and calls each kernel through it, once per row or run
// of positions. Each table is filled in the file of its instruction set, the only code built
// with that set's flags: kernels_plain.cpp, kernels_sse2.cpp (-msse2), kernels_avx2.cpp
// (-mavx2). A new instruction set is one such file and one row of the list in
// engine_kernels.cpp.
#pragma once

#include <vector>

#include "bound_kernels.h"
#include "byte_rows.h"
#include "frame_planes.h"
#include "pixel_pick.h"
#include "pixel_rows.h"
#include "planar_kernels.h"
#include "range_filter.h"
#include "simd_level.h"
#include "window_kernels.h"

namespace engine {

struct EngineKernels {
    SimdLevel level = SimdLevel::kPlain;
    // The comparisons, a run of positions a call.
    PlanarKernel planar;  // the exact check on byte planes (planar_kernels.h)
    BoundKernel bound;    // the bound tests (bound_kernels.h)
    WindowKernel window;  // the best match's window tests (window_kernels.h)
    RangeFilter range;    // the group filter (range_filter.h)
    // The rows they read, made from the frame a row a call.
    SplitChannelsFn splitChannels = nullptr;  // frame planes (frame_planes.h)
    FlipBytesFn flipBytes = nullptr;          // bound and window planes (byte_rows.h)
    PairRowFn pairRow = nullptr;              // likewise, their 2 x 2 squares
    PickPixelsFn pickPixels = nullptr;        // range images (pixel_pick.h)
    PickGroupsFn pickGroups = nullptr;        // likewise, their groups (range_filter.h)
    // The capture's copy and the probe's comparison of the frame (pixel_rows.h).
    CopyColoursFn copyColours = nullptr;
    SameColoursFn sameColours = nullptr;
};

// The table of `level`, or of the widest level the processor runs where that is lower.
const EngineKernels& KernelsFor(SimdLevel level);

// The table searches take: the widest level the processor runs, or a lower one named by the
// environment variable TM_SIMD (plain, sse2 or avx2) when the program starts, or by
// ForceSimdForTests (pic_search_testing.h).
const EngineKernels& ActiveKernels();

// ActiveKernels(), for a search that starts: counted for the tests (SearchesForTests).
const EngineKernels& KernelsForSearch();

// The levels the processor runs, plain first: what tests run each kernel and search at.
std::vector<SimdLevel> RunnableLevels();

// Each instruction set's table, in its own file. Call them through KernelsFor: the
// processor may not run them.
extern const EngineKernels kPlainKernels;
extern const EngineKernels kSse2Kernels;
extern const EngineKernels kAvx2Kernels;

}  // namespace engine
