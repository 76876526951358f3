#include "mismatch_bound.h"

#include <algorithm>

#include "band_sort.h"
#include "engine_kernels.h"
#include "probe_order.h"

namespace engine {

std::vector<BoundTest> ChooseBoundTests(const PicTemplate& pic, const ColorSample& sample, Tolerance delta) {
    const int d[3] = {delta.r, delta.g, delta.b};
    std::vector<std::pair<int, BoundTest>> ranked;
    ranked.reserve(static_cast<std::size_t>(pic.opaque) * 2);
    int mostHeld = 1;
    // In the scattered order, so that among tests that hold equally often, neighbours
    // (which tend to agree) do not follow each other.
    ForEachCountedScattered(pic, [&](int x, int y) {
        const Pixel p = pic.image.at(x, y);
        const int v[3] = {Red(p), Green(p), Blue(p)};
        int best = 0, bestHeld = -1, above[3], below[3];
        for (int c = 0; c < 3; ++c) {
            above[c] = v[c] + d[c] < 255 ? sample.Above(c, v[c] + d[c]) : 0;
            below[c] = v[c] - d[c] > 0 ? sample.Below(c, v[c] - d[c]) : 0;
            if (above[c] + below[c] > bestHeld) {
                best = c;
                bestHeld = above[c] + below[c];
            }
        }
        BoundTest t{x, y, best, BoundSide::kAbove, 0};
        if (above[best] > 0) {
            // f > v + d, as signed bytes with the top bit flipped.
            t.constant = static_cast<std::int8_t>((v[best] + d[best]) ^ 0x80);
            ranked.push_back({above[best], t});
            mostHeld = std::max(mostHeld, above[best]);
        }
        if (below[best] > 0) {
            // f < v - d, that is 255 - f > 255 - (v - d).
            t.side = BoundSide::kBelow;
            t.constant = static_cast<std::int8_t>((255 - (v[best] - d[best])) ^ 0x80);
            ranked.push_back({below[best], t});
            mostHeld = std::max(mostHeld, below[best]);
        }
    });
    // Most often held first, in 1024 bands.
    constexpr int kBands = 1024;
    for (auto& [held, t] : ranked)
        held = static_cast<int>(static_cast<long long>(mostHeld - held) * (kBands - 1) / mostHeld);
    return SortByBand(ranked, kBands);
}

void BoundPlanes::Reset(FramePlanes& planes) {
    planes_ = &planes;
    const Rect area = planes.area;
    area_ = area;
    const int w = std::max(0, area.width()), h = std::max(0, area.height());
    needed_ = 0;
    rowMade_.assign(static_cast<std::size_t>(h), 0);
    stride_ = w + kBoundPadding;
    pairHalf_ = (w + 1) / 2 + kBoundPadding;
    pairStride_ = 2 * pairHalf_;
    // One spare row: loads that start in the last row may reach past its padding.
    pixelSize_ = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(h + 1);
    pairSize_ = static_cast<std::size_t>(pairStride_) * static_cast<std::size_t>(h + 1);
    const std::size_t need = 6 * (pixelSize_ + pairSize_);
    if (need > capacity_) {
        bytes_.reset(new std::int8_t[need]);
        capacity_ = need;
    }
}

void BoundPlanes::Need(int channel, BoundSide side) {
    const std::size_t index = Index(channel, side);
    if (needed_ & (1u << index)) return;
    needed_ |= 1u << index;
    const int h = area_.height();
    std::int8_t* pixels = bytes_.get() + pixelPlane(channel, side);
    std::int8_t* pairs = bytes_.get() + pairPlane(channel, side);
    // The spare row is never greater than a constant.
    std::fill(pixels + static_cast<std::ptrdiff_t>(h) * stride_, pixels + pixelSize_, INT8_MIN);
    std::fill(pairs + static_cast<std::ptrdiff_t>(h) * pairStride_, pairs + pairSize_, INT8_MIN);
}

void BoundPlanes::Build(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, area_.height());
    if (needed_ != 0) planes_->Make(top, bottom + 1);  // a pair row reads the row below
    for (int y = top; y < bottom; ++y) {
        std::uint8_t& made = rowMade_[static_cast<std::size_t>(y)];
        const unsigned missing = needed_ & ~static_cast<unsigned>(made);
        if (missing == 0) continue;
        for (std::size_t index = 0; index < 6; ++index)
            if (missing & (1u << index)) BuildRow(index, y);
        made = static_cast<std::uint8_t>(needed_);
    }
}

void BoundPlanes::BuildRow(std::size_t index, int y) {
    const int channel = static_cast<int>(index / 2);
    const BoundSide side = static_cast<BoundSide>(index % 2);
    const int w = area_.width(), h = area_.height();
    const bool above = side == BoundSide::kAbove;
    const int flip = above ? 0x80 : 0x7F;  // v ^ 0x7F == (255 - v) ^ 0x80
    const std::uint8_t* source = channel == 0 ? planes_->red() : channel == 1 ? planes_->green() : planes_->blue();
    const int sourceStride = planes_->stride;
    std::int8_t* pixels = bytes_.get() + pixelPlane(channel, side);
    std::int8_t* pairs = bytes_.get() + pairPlane(channel, side);
    work_.resize(static_cast<std::size_t>(w) + 96);
    const std::uint8_t* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
    const std::uint8_t* next = source + static_cast<std::ptrdiff_t>(std::min(y + 1, h - 1)) * sourceStride;
    std::int8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride_;
    std::int8_t* even = pairs + static_cast<std::ptrdiff_t>(y) * pairStride_;
    std::int8_t* odd = even + pairHalf_;
    // Pair planes: a test that holds on the minimum of "f > K" (for "f < K", 255 - f)
    // over the 2 x 2 pixels holds on each of them; that minimum is the plain minimum,
    // or the maximum, of f.
    planes_->kernels->flipBytes(in, out, w, flip);
    planes_->kernels->pairRow(in, next, w, !above, flip, work_.data(), even, odd);
    // Bytes past the area are never greater than a constant.
    std::fill(out + w, out + stride_, INT8_MIN);
    std::fill(even + (w + 1) / 2, odd, INT8_MIN);
    std::fill(odd + w / 2, even + pairStride_, INT8_MIN);
}

}  // namespace engine
