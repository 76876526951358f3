#include "bound_kernels.h"

#include "simd_level.h"

namespace engine {
namespace {

std::uint64_t ScalarCount(const std::int8_t* base, std::ptrdiff_t at, const BoundProbe* probes, int count, int maxMiss,
                          std::uint64_t alive) {
    if ((alive & 1u) == 0) return 0;
    int held = 0;
    for (int i = 0; i < count; ++i)
        if (base[at + probes[i].offset] >= static_cast<std::int8_t>(probes[i].threshold4) && ++held > maxMiss) return 0;
    return 1;
}

constexpr BoundKernel kScalar{1, ScalarCount};

}  // namespace

const BoundKernel& ScalarBoundKernel() { return kScalar; }

const BoundKernel& BestBoundKernel() {
    static const BoundKernel kBest = [] {
        if (BestSimd() == SimdLevel::kAvx2) return BoundKernel{64, BoundCountAvx2};
        if (BestSimd() == SimdLevel::kSse2) return BoundKernel{32, BoundCountSse2};
        return kScalar;
    }();
    return kBest;
}

}  // namespace engine
