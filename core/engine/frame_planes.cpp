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

// Eight pixels, each half's four sorted to their channels: per 16 bytes, blue of the four,
// then green, red and the unused top bytes.
__attribute__((target("avx2"))) inline __m256i SortedAvx2(const Pixel* in) {
    const __m256i channels = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), channels);
}

// 32 bytes of one channel whose groups of four came out of the unpacking in the order
// 0, 2, 4, 6, 1, 3, 5, 7.
__attribute__((target("avx2"))) inline void StoreAvx2(std::uint8_t* to, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

// Thirty-two pixels at a time: four vectors sorted, their channels gathered by unpacking.
__attribute__((target("avx2"))) void SplitAvx2(const Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b,
                                               int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v0 = SortedAvx2(in + i), v1 = SortedAvx2(in + i + 8), v2 = SortedAvx2(in + i + 16),
                      v3 = SortedAvx2(in + i + 24);
        const __m256i bg01 = _mm256_unpacklo_epi32(v0, v1), ra01 = _mm256_unpackhi_epi32(v0, v1);
        const __m256i bg23 = _mm256_unpacklo_epi32(v2, v3), ra23 = _mm256_unpackhi_epi32(v2, v3);
        StoreAvx2(b + i, _mm256_unpacklo_epi64(bg01, bg23));
        StoreAvx2(g + i, _mm256_unpackhi_epi64(bg01, bg23));
        StoreAvx2(r + i, _mm256_unpacklo_epi64(ra01, ra23));
    }
    SplitSse2(in + i, r + i, g + i, b + i, n - i);
}
#endif

}  // namespace

void SplitChannels(SimdLevel level, const Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
#if TM_X86
    if (level == SimdLevel::kAvx2) return SplitAvx2(in, r, g, b, n);
    if (level == SimdLevel::kSse2) return SplitSse2(in, r, g, b, n);
#endif
    (void)level;
    SplitScalar(in, r, g, b, n);
}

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
        const SimdLevel simd = BestSimd();
        for (int y = from; y < to; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * stride;
            SplitChannels(simd, source->row(area.top + y) + area.left, r + at, g + at, b + at, area.width());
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
