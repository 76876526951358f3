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
        if (!InsideAll(probes[i], r, g, b, at) && ++miss > maxMiss) return 0;
    }
    return 1;
}

int ScalarExactRow(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                   std::ptrdiff_t step, int spans, int from, std::uint32_t firstAlive, std::uint32_t lastAlive,
                   const PlanarProbe* probes, int count, int /*together: one lane has no guess to lose*/,
                   std::uint32_t* found) {
    for (int s = from; s < spans; ++s) {
        if (ScalarMatch(r, g, b, at + s * step, probes, count, 0, RunAlive(s, spans, firstAlive, lastAlive, 1u))) {
            *found = 1;
            return s;
        }
    }
    return -1;
}

void ScalarCount(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                 const PlanarProbe* probes, int count, std::uint16_t* matches) {
    int inside = 0;
    for (int i = 0; i < count; ++i) inside += InsideAll(probes[i], r, g, b, at);
    matches[0] = static_cast<std::uint16_t>(inside);
}

constexpr PlanarKernel kScalar{1, ScalarMatch, ScalarExactRow, ScalarCount};

}  // namespace

PlanarProbe ProbeBetween(std::int32_t offset, const int lo[3], const int hi[3]) {
    PlanarProbe p;
    p.offset = offset;
    for (int c = 0; c < 3; ++c) {
        p.hi[c] = static_cast<std::uint8_t>(hi[c]);
        p.width[c] = static_cast<std::uint8_t>(hi[c] - lo[c]);
    }
    return p;
}

const PlanarKernel& ScalarPlanarKernel() { return kScalar; }

const PlanarKernel& BestPlanarKernel() {
    static const PlanarKernel best =
        PickBySimd(PlanarKernel{32, PlanarMatchAvx2, PlanarExactRowAvx2, PlanarCountAvx2},
                   PlanarKernel{16, PlanarMatchSse2, PlanarExactRowSse2, PlanarCountSse2}, kScalar);
    return best;
}

}  // namespace engine
