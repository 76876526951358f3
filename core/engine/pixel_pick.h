// The per-channel least or greatest of packed pixels: the colour ranges of frame windows,
// for the group filter (range_filter.h) and the window planes (window_planes.h).
#pragma once

#include <algorithm>

#include "image.h"

namespace engine {

inline Pixel MinPixel(Pixel a, Pixel b) {
    return MakePixel(std::min(Red(a), Red(b)), std::min(Green(a), Green(b)), std::min(Blue(a), Blue(b)));
}
inline Pixel MaxPixel(Pixel a, Pixel b) {
    return MakePixel(std::max(Red(a), Red(b)), std::max(Green(a), Green(b)), std::max(Blue(a), Blue(b)));
}

// out[i]: per-channel minimum (or, `most`, maximum) of a[i], b[i], c[i], d[i], for i < n. Each
// instruction set's version is in its EngineKernels table (engine_kernels.h).
using PickPixelsFn = void (*)(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d, Pixel* out, int n,
                              bool most);

}  // namespace engine
