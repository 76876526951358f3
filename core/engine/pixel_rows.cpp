#include "pixel_rows.h"

#include "pic_search_testing.h"
#include "simd_level.h"
#include "x86.h"

namespace engine {
namespace {

constexpr std::uint32_t kColour = 0x00FFFFFFu;

void CopyPlain(const std::uint32_t* from, Pixel* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i] & kColour;
}

bool SamePlain(const std::uint32_t* from, const Pixel* image, int n) {
    std::uint32_t differ = 0;  // the whole row at once: no branch per pixel
    for (int i = 0; i < n; ++i) differ |= (from[i] & kColour) ^ image[i];
    return differ == 0;
}

#if TM_X86
__attribute__((target("sse2"))) void CopySse2(const std::uint32_t* from, Pixel* to, int n) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColour));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(v, colour));
    }
    CopyPlain(from + i, to + i, n - i);
}

__attribute__((target("sse2"))) bool SameSse2(const std::uint32_t* from, const Pixel* image, int n) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColour));
    __m128i differ = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i));
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_and_si128(a, colour), b));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF &&
           SamePlain(from + i, image + i, n - i);
}
#endif

}  // namespace

void CopyColours(SimdLevel level, const std::uint32_t* from, Pixel* to, int n) {
#if TM_X86
    if (level >= SimdLevel::kSse2) return CopySse2(from, to, n);
#endif
    (void)level;
    CopyPlain(from, to, n);
}

bool SameColours(SimdLevel level, const std::uint32_t* from, const Pixel* image, int n) {
#if TM_X86
    if (level >= SimdLevel::kSse2) return SameSse2(from, image, n);
#endif
    (void)level;
    return SamePlain(from, image, n);
}

void CopyColours(const std::uint32_t* from, Pixel* to, int n) { CopyColours(BestSimd(), from, to, n); }
bool SameColours(const std::uint32_t* from, const Pixel* image, int n) { return SameColours(BestSimd(), from, image, n); }

}  // namespace engine
