#include "frame_planes.h"

#include <algorithm>

#include "engine_kernels.h"

namespace engine {

void ResetFramePlanes(const Image& frame, Rect area, const EngineKernels& kernels, FramePlanes& p) {
    p.source = &frame;
    p.kernels = &kernels;
    p.area = area;
    p.stride = area.width() + kPlanePadding;
    // One spare row: loads that start in the last row may reach past its padding.
    p.planeSize = static_cast<std::size_t>(p.stride) * static_cast<std::size_t>(area.height() + 1);
    p.bytes.resize(3 * p.planeSize);
    p.madeTop = p.madeBottom = 0;
}

void FramePlanes::Make(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, area.height());
    if (top >= bottom || (top >= madeTop && bottom <= madeBottom)) return;
    auto split = [this](int from, int to) {
        std::uint8_t* r = bytes.data();
        std::uint8_t* g = r + planeSize;
        std::uint8_t* b = g + planeSize;
        const SplitChannelsFn splitChannels = kernels->splitChannels;
        for (int y = from; y < to; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * stride;
            splitChannels(source->row(area.top + y) + area.left, r + at, g + at, b + at, area.width());
        }
    };
    if (madeTop >= madeBottom) {
        split(top, bottom);
        madeTop = top;
        madeBottom = bottom;
        return;
    }
    // The band grows to take the new rows in, with any between them and it.
    if (top < madeTop) split(top, madeTop);
    if (bottom > madeBottom) split(madeBottom, bottom);
    madeTop = std::min(madeTop, top);
    madeBottom = std::max(madeBottom, bottom);
}

}  // namespace engine
