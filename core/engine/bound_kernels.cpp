#include "bound_kernels.h"

#include "pic_search_testing.h"
#include "simd_level.h"

namespace engine {
namespace {

bool ScalarHolds(const std::int8_t* base, std::ptrdiff_t at, const BoundProbe* probes, int count, int maxMiss) {
    int held = 0;
    for (int i = 0; i < count; ++i)
        if (base[at + probes[i].offset] >= static_cast<std::int8_t>(probes[i].threshold4) && ++held > maxMiss)
            return false;
    return true;
}

void ScalarCount(const std::int8_t* base, std::ptrdiff_t at, const BoundProbe* probes, int count, int maxMiss,
                 std::uint64_t* alive) {
    alive[0] = (alive[0] & 1u) != 0 && ScalarHolds(base, at, probes, count, maxMiss) ? 1u : 0u;
}

constexpr BoundKernel kScalar{1, ScalarCount};

}  // namespace

const BoundKernel& ScalarBoundKernel() { return kScalar; }

const BoundKernel& BestBoundKernel() {
    static const BoundKernel best =
        PickBySimd(BoundKernel{128, BoundCountAvx2}, BoundKernel{64, BoundCountSse2}, kScalar);
    return best;
}

}  // namespace engine
