#include "frame_planes.h"

#include <algorithm>

#include "simd_level.h"
#include "x86.h"

namespace engine {
namespace {

void SplitScalar(const Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        r[i] = static_cast<std::uint8_t>(in[i] >> 16);
        g[i] = static_cast<std::uint8_t>(in[i] >> 8);
        b[i] = static_cast<std::uint8_t>(in[i]);
    }
}

#if TM_X86
// Sixteen pixels at a time: each channel shifted down, then packed to bytes.
__attribute__((target("sse2"))) void SplitSse2(const Pixel* in, std::uint8_t* r, std::uint8_t* g,
                                               std::uint8_t* b, int n) {
    const __m128i low = _mm_set1_epi32(0xFF);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        __m128i r01 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 16), low), _mm_and_si128(_mm_srli_epi32(p1, 16), low));
        __m128i r23 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p2, 16), low), _mm_and_si128(_mm_srli_epi32(p3, 16), low));
        __m128i g01 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8), low), _mm_and_si128(_mm_srli_epi32(p1, 8), low));
        __m128i g23 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p2, 8), low), _mm_and_si128(_mm_srli_epi32(p3, 8), low));
        __m128i b01 = _mm_packs_epi32(_mm_and_si128(p0, low), _mm_and_si128(p1, low));
        __m128i b23 = _mm_packs_epi32(_mm_and_si128(p2, low), _mm_and_si128(p3, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + i), _mm_packus_epi16(r01, r23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g + i), _mm_packus_epi16(g01, g23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), _mm_packus_epi16(b01, b23));
    }
    SplitScalar(in + i, r + i, g + i, b + i, n - i);
}
#endif

}  // namespace

void ResetFramePlanes(const Image& frame, Rect area, FramePlanes& p) {
    p.source = &frame;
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
        const bool sse2 = BestSimd() >= SimdLevel::kSse2;
        for (int y = from; y < to; ++y) {
            const Pixel* in = source->row(area.top + y) + area.left;
            const std::size_t at = static_cast<std::size_t>(y) * stride;
#if TM_X86
            if (sse2) {
                SplitSse2(in, r + at, g + at, b + at, area.width());
                continue;
            }
#endif
            (void)sse2;
            SplitScalar(in, r + at, g + at, b + at, area.width());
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
