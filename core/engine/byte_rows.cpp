#include "byte_rows.h"

#include <algorithm>

#include "simd_level.h"
#include "x86.h"

namespace engine {
namespace {

void FlipScalar(const std::uint8_t* in, std::int8_t* out, int n, int flip) {
    for (int x = 0; x < n; ++x) out[x] = static_cast<std::int8_t>(in[x] ^ flip);
}

void PairRowScalar(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip, std::uint8_t* work,
                   std::int8_t* even, std::int8_t* odd) {
    auto pick = [most](std::uint8_t a, std::uint8_t b) { return most ? std::max(a, b) : std::min(a, b); };
    for (int x = 0; x < w; ++x) work[x] = pick(top[x], low[x]);
    work[w] = work[w - 1];
    for (int x = 0; x < w; ++x) work[x] = pick(work[x], work[x + 1]);
    for (int k = 0; 2 * k < w; ++k) even[k] = static_cast<std::int8_t>(work[2 * k] ^ flip);
    for (int k = 0; 2 * k + 1 < w; ++k) odd[k] = static_cast<std::int8_t>(work[2 * k + 1] ^ flip);
}

#if TM_X86
__attribute__((target("sse2"))) inline __m128i PickSse2(__m128i a, __m128i b, bool most) {
    return most ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b);
}

__attribute__((target("sse2"))) void FlipSse2(const std::uint8_t* in, std::int8_t* out, int n, int flip) {
    const __m128i f = _mm_set1_epi8(static_cast<char>(flip));
    int x = 0;
    for (; x + 16 <= n; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), f));
    FlipScalar(in + x, out + x, n - x, flip);
}

// As PairRowScalar, sixteen bytes at a time.
__attribute__((target("sse2"))) void PairRowSse2(const std::uint8_t* top, const std::uint8_t* low, int w, bool most,
                                                 int flip, std::uint8_t* work, std::int8_t* even, std::int8_t* odd) {
    for (int x = 0; x < w; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(work + x),
                         PickSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + x)), most));
    work[w] = work[w - 1];
    for (int x = 0; x < w; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(work + x),
                         PickSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(work + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + x + 1)), most));
    const __m128i f = _mm_set1_epi8(static_cast<char>(flip));
    const __m128i low8 = _mm_set1_epi16(0xFF);
    for (int k = 0; 2 * k < w; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + 2 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + 2 * k + 16));
        const __m128i evens = _mm_packus_epi16(_mm_and_si128(a, low8), _mm_and_si128(b, low8));
        const __m128i odds = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(even + k), _mm_xor_si128(evens, f));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(odd + k), _mm_xor_si128(odds, f));
    }
}

__attribute__((target("avx2"))) inline __m256i PickAvx2(__m256i a, __m256i b, bool most) {
    return most ? _mm256_max_epu8(a, b) : _mm256_min_epu8(a, b);
}

// Not a lambda: it would not inherit the target of the function it is in.
__attribute__((target("avx2"))) inline __m256i LoadAvx2(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// As PairRowScalar, 32 bytes at a time, the pick across and the split in one pass: of the
// picks of 64 neighbouring pairs, the even ones are the even columns' and the odd ones the
// odd columns'. The packs work within each 128-bit half, which the permutes put in order.
__attribute__((target("avx2"))) void PairRowAvx2(const std::uint8_t* top, const std::uint8_t* low, int w, bool most,
                                                 int flip, std::uint8_t* work, std::int8_t* even, std::int8_t* odd) {
    for (int x = 0; x < w; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(work + x), PickAvx2(LoadAvx2(top + x), LoadAvx2(low + x), most));
    work[w] = work[w - 1];
    const __m256i f = _mm256_set1_epi8(static_cast<char>(flip));
    const __m256i low8 = _mm256_set1_epi16(0xFF);
    for (int k = 0; 2 * k < w; k += 32) {
        const std::uint8_t* at = work + 2 * k;
        const __m256i a = PickAvx2(LoadAvx2(at), LoadAvx2(at + 1), most);
        const __m256i b = PickAvx2(LoadAvx2(at + 32), LoadAvx2(at + 33), most);
        const __m256i evens = _mm256_packus_epi16(_mm256_and_si256(a, low8), _mm256_and_si256(b, low8));
        const __m256i odds = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(even + k), _mm256_xor_si256(_mm256_permute4x64_epi64(evens, 0xD8), f));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(odd + k), _mm256_xor_si256(_mm256_permute4x64_epi64(odds, 0xD8), f));
    }
}
#endif

}  // namespace

void FlipBytes(SimdLevel level, const std::uint8_t* in, std::int8_t* out, int n, int flip) {
#if TM_X86
    // Flips are a small share of making planes: SSE2 serves AVX2 as well.
    if (level >= SimdLevel::kSse2) return FlipSse2(in, out, n, flip);
#endif
    (void)level;
    FlipScalar(in, out, n, flip);
}

void PairRow(SimdLevel level, const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip,
             std::uint8_t* work, std::int8_t* even, std::int8_t* odd) {
#if TM_X86
    if (level == SimdLevel::kAvx2) return PairRowAvx2(top, low, w, most, flip, work, even, odd);
    if (level == SimdLevel::kSse2) return PairRowSse2(top, low, w, most, flip, work, even, odd);
#endif
    (void)level;
    PairRowScalar(top, low, w, most, flip, work, even, odd);
}

void FlipBytes(const std::uint8_t* in, std::int8_t* out, int n, int flip) { FlipBytes(BestSimd(), in, out, n, flip); }

void PairRow(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip, std::uint8_t* work,
             std::int8_t* even, std::int8_t* odd) {
    PairRow(BestSimd(), top, low, w, most, flip, work, even, odd);
}

}  // namespace engine
