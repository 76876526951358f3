#include "simd_level.h"

#include "x86.h"

namespace engine {

SimdLevel BestSimd() {
#if TM_X86
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
        if (__builtin_cpu_supports("sse2")) return SimdLevel::kSse2;
        return SimdLevel::kNone;
    }();
    return level;
#else
    return SimdLevel::kNone;
#endif
}

}  // namespace engine
