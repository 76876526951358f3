// Which vector instructions this processor runs, found once: every kernel and filter of
// the search picks its widest version from this one answer.
#pragma once

namespace engine {

enum class SimdLevel { kNone, kSse2, kAvx2 };

// kNone off x86.
SimdLevel BestSimd();

}  // namespace engine
