#include "pixel_pick.h"

#include "simd_level.h"
#include "x86.h"

namespace engine {
namespace {

void Pick4Scalar(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d, Pixel* out, int n, bool most) {
    for (int i = 0; i < n; ++i)
        out[i] = most ? MaxPixel(MaxPixel(a[i], b[i]), MaxPixel(c[i], d[i])) : MinPixel(MinPixel(a[i], b[i]), MinPixel(c[i], d[i]));
}

#if TM_X86
__attribute__((target("sse2"))) void Pick4Sse2(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d,
                                               Pixel* out, int n, bool most) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // No helper lambda: it would not inherit this function's target on 32-bit builds.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         most ? _mm_max_epu8(_mm_max_epu8(va, vb), _mm_max_epu8(vc, vd))
                              : _mm_min_epu8(_mm_min_epu8(va, vb), _mm_min_epu8(vc, vd)));
    }
    Pick4Scalar(a + i, b + i, c + i, d + i, out + i, n - i, most);
}

__attribute__((target("avx2"))) void Pick4Avx2(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d,
                                               Pixel* out, int n, bool most) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        __m256i vc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
        __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            most ? _mm256_max_epu8(_mm256_max_epu8(va, vb), _mm256_max_epu8(vc, vd))
                                 : _mm256_min_epu8(_mm256_min_epu8(va, vb), _mm256_min_epu8(vc, vd)));
    }
    Pick4Sse2(a + i, b + i, c + i, d + i, out + i, n - i, most);
}
#endif

}  // namespace

void PickPixels(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d, Pixel* out, int n, bool most) {
#if TM_X86
    if (BestSimd() == SimdLevel::kAvx2) return Pick4Avx2(a, b, c, d, out, n, most);
    if (BestSimd() == SimdLevel::kSse2) return Pick4Sse2(a, b, c, d, out, n, most);
#endif
    Pick4Scalar(a, b, c, d, out, n, most);
}

}  // namespace engine
