#include "planar_kernels.h"

namespace engine {

PlanarProbe ProbeBetween(std::int32_t offset, const int lo[3], const int hi[3]) {
    PlanarProbe p;
    p.offset = offset;
    for (int c = 0; c < 3; ++c) {
        p.hi[c] = static_cast<std::uint8_t>(hi[c]);
        p.width[c] = static_cast<std::uint8_t>(hi[c] - lo[c]);
    }
    return p;
}

}  // namespace engine
