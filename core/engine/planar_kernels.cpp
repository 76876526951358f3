#include "planar_kernels.h"

#include "pic_search_testing.h"
#include "simd_level.h"

namespace engine {
namespace {

std::uint32_t ScalarMatch(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                          const PlanarProbe* probes, int count, int maxMiss, std::uint32_t alive) {
    if ((alive & 1u) == 0) return 0;
    int miss = 0;
    for (int i = 0; i < count; ++i) {
        const PlanarProbe& p = probes[i];
        const std::ptrdiff_t o = at + p.offset;
        const bool inside = r[o] >= p.lo[0] && r[o] <= p.hi[0] && g[o] >= p.lo[1] && g[o] <= p.hi[1] &&
                            b[o] >= p.lo[2] && b[o] <= p.hi[2];
        if (!inside && ++miss > maxMiss) return 0;
    }
    return 1;
}

constexpr PlanarKernel kScalar{1, ScalarMatch};

}  // namespace

const PlanarKernel& ScalarPlanarKernel() { return kScalar; }

const PlanarKernel& BestPlanarKernel() {
    static const PlanarKernel best =
        PickBySimd(PlanarKernel{32, PlanarMatchAvx2}, PlanarKernel{16, PlanarMatchSse2}, kScalar);
    return best;
}

}  // namespace engine
