#include "simd_level.h"

#include <cstring>
#include <initializer_list>

#include "x86.h"

namespace engine {

SimdLevel BestSimd() {
#if TM_X86
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
        if (__builtin_cpu_supports("sse2")) return SimdLevel::kSse2;
        return SimdLevel::kPlain;
    }();
    return level;
#else
    return SimdLevel::kPlain;
#endif
}

const char* SimdName(SimdLevel level) {
    switch (level) {
        case SimdLevel::kPlain: return "plain";
        case SimdLevel::kSse2: return "sse2";
        case SimdLevel::kAvx2: return "avx2";
    }
    return "?";
}

bool SimdFromName(const char* name, SimdLevel& level) {
    for (SimdLevel l : {SimdLevel::kPlain, SimdLevel::kSse2, SimdLevel::kAvx2})
        if (std::strcmp(name, SimdName(l)) == 0) {
            level = l;
            return true;
        }
    return false;
}

}  // namespace engine
