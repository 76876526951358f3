// A frame area split into one byte per channel: red, green and blue planes. One vector of
// a plane then holds 32 (AVX2) or 16 (SSE2) neighbouring pixels of one channel, so a
// template pixel is compared with that many positions at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image.h"

namespace engine {

struct EngineKernels;

// Bytes every plane row has beyond the area: a vector load that starts at the last
// position of a row stays inside the row's padding.
constexpr int kPlanePadding = 64;

struct FramePlanes {
    Rect area;  // the frame's part the planes hold; plane (0, 0) is its top-left corner
    int stride = 0;  // bytes from one row to the next, in every plane
    std::vector<std::uint8_t> bytes;  // red, then green, then blue, each `planeSize` long
    std::size_t planeSize = 0;

    const std::uint8_t* red() const { return bytes.data(); }
    const std::uint8_t* green() const { return bytes.data() + planeSize; }
    const std::uint8_t* blue() const { return bytes.data() + 2 * planeSize; }

    // Makes rows [top, bottom) (relative to the area, clipped to it) unless they are made.
    // A search makes the rows as its scan first reads them, so that they are still in the
    // cache when it does; the rows made are one band, which grows to take in new ones.
    // Calls for rows already made only read, so threads may share planes made before.
    void Make(int top, int bottom);

    const Image* source = nullptr;
    const EngineKernels* kernels = nullptr;  // the search's (engine_kernels.h), which make the rows
    int madeTop = 0, madeBottom = 0;
};

// The red, green and blue bytes of n pixels into three planes' rows.
using SplitChannelsFn = void (*)(const Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n);

// Points `into` at the area of `frame` (the area must lie inside it), reusing its memory;
// no row is made yet. Rows, and the planes made from them, are made with `kernels`.
void ResetFramePlanes(const Image& frame, Rect area, const EngineKernels& kernels, FramePlanes& into);

}  // namespace engine
