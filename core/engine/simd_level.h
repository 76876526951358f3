// The instruction sets the engine has kernels for, and which of them this processor runs,
// found once. engine_kernels.h holds each level's kernels and picks the table a search uses.
#pragma once

namespace engine {

// Ordered: a processor that runs a level runs every level below it.
enum class SimdLevel { kPlain, kSse2, kAvx2 };

// The widest level this processor runs; kPlain off x86.
SimdLevel BestSimd();

// "plain", "sse2" or "avx2": the names TM_SIMD takes and tests print.
const char* SimdName(SimdLevel level);
// The level of such a name; false for any other text.
bool SimdFromName(const char* name, SimdLevel& level);

}  // namespace engine
