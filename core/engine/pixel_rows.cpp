#include "pixel_rows.h"

#include "engine_kernels.h"

namespace engine {

void CopyColours(const std::uint32_t* from, Pixel* to, int n) { ActiveKernels().copyColours(from, to, n); }

bool SameColours(const std::uint32_t* from, const Pixel* image, int n) {
    return ActiveKernels().sameColours(from, image, n);
}

}  // namespace engine
