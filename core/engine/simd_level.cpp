#include "simd_level.h"

namespace engine {

SimdLevel BestSimd() {
#if defined(__x86_64__) || defined(__i386__)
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
