// Which vector instructions this processor runs, found once: every kernel and filter of
// the search picks its widest version from this one answer.
#pragma once

namespace engine {

enum class SimdLevel { kNone, kSse2, kAvx2 };

// kNone off x86.
SimdLevel BestSimd();

// Of one kernel's versions, the one for BestSimd(): how every kernel and filter is picked.
// Callers keep the answer, as the processor does not change.
template <typename Kernel>
Kernel PickBySimd(const Kernel& avx2, const Kernel& sse2, const Kernel& plain) {
    switch (BestSimd()) {
        case SimdLevel::kAvx2: return avx2;
        case SimdLevel::kSse2: return sse2;
        case SimdLevel::kNone: break;
    }
    return plain;
}

}  // namespace engine
