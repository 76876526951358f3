#include "match_kernels.h"

#include "simd_level.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TM_X86 1
#endif

namespace engine {
namespace {

unsigned ScalarBlock(const Pixel* base, const Probe* probes, int count, int maxMiss, Tolerance tolerance) {
    int miss = 0;
    for (int i = 0; i < count; ++i)
        if (!Within(base[probes[i].offset], probes[i].color, tolerance) && ++miss > maxMiss) return 0;
    return 1;
}

#if TM_X86
// Tolerance as bytes of a pixel; the unused top byte tolerates anything.
inline int PackedTolerance(Tolerance t) {
    return static_cast<int>(0xFF000000u | (static_cast<unsigned>(t.r) << 16) | (static_cast<unsigned>(t.g) << 8) |
                            static_cast<unsigned>(t.b));
}

// Per lane: all-ones when every channel of f is within tol of t. |f - t| per byte is the OR
// of both saturated differences; subtracting the tolerance leaves zero only within it.
__attribute__((target("sse2"))) inline __m128i WithinSse2(__m128i f, __m128i t, __m128i tol) {
    __m128i diff = _mm_or_si128(_mm_subs_epu8(f, t), _mm_subs_epu8(t, f));
    return _mm_cmpeq_epi32(_mm_subs_epu8(diff, tol), _mm_setzero_si128());
}

__attribute__((target("sse2"))) unsigned Sse2Block(const Pixel* base, const Probe* probes, int count, int maxMiss,
                                                   Tolerance tolerance) {
    const __m128i tol = _mm_set1_epi32(PackedTolerance(tolerance));
    if (maxMiss == 0) {
        __m128i alive = _mm_set1_epi32(-1);
        for (int i = 0; i < count; ++i) {
            __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + probes[i].offset));
            alive = _mm_and_si128(alive, WithinSse2(f, _mm_set1_epi32(static_cast<int>(probes[i].color)), tol));
            if (_mm_movemask_epi8(alive) == 0) return 0;
        }
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(alive)));
    }
    const __m128i one = _mm_set1_epi32(1);
    const __m128i limit = _mm_set1_epi32(maxMiss);
    __m128i miss = _mm_setzero_si128();
    for (int i = 0; i < count; ++i) {
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + probes[i].offset));
        // A match adds -1 + 1, a mismatch 0 + 1.
        miss = _mm_add_epi32(miss, _mm_add_epi32(one, WithinSse2(f, _mm_set1_epi32(static_cast<int>(probes[i].color)), tol)));
        if ((i & 7) == 7 && _mm_movemask_epi8(_mm_cmpgt_epi32(miss, limit)) == 0xFFFF) return 0;
    }
    return static_cast<unsigned>(~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(miss, limit)))) & 0xFu;
}

__attribute__((target("avx2"))) inline __m256i WithinAvx2(__m256i f, __m256i t, __m256i tol) {
    __m256i diff = _mm256_or_si256(_mm256_subs_epu8(f, t), _mm256_subs_epu8(t, f));
    return _mm256_cmpeq_epi32(_mm256_subs_epu8(diff, tol), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) unsigned Avx2Block(const Pixel* base, const Probe* probes, int count, int maxMiss,
                                                   Tolerance tolerance) {
    const __m256i tol = _mm256_set1_epi32(PackedTolerance(tolerance));
    if (maxMiss == 0) {
        __m256i alive = _mm256_set1_epi32(-1);
        for (int i = 0; i < count; ++i) {
            __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + probes[i].offset));
            alive = _mm256_and_si256(alive, WithinAvx2(f, _mm256_set1_epi32(static_cast<int>(probes[i].color)), tol));
            if (_mm256_testz_si256(alive, alive)) return 0;
        }
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(alive)));
    }
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i limit = _mm256_set1_epi32(maxMiss);
    __m256i miss = _mm256_setzero_si256();
    for (int i = 0; i < count; ++i) {
        __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + probes[i].offset));
        miss = _mm256_add_epi32(
            miss, _mm256_add_epi32(one, WithinAvx2(f, _mm256_set1_epi32(static_cast<int>(probes[i].color)), tol)));
        if ((i & 7) == 7 && _mm256_movemask_epi8(_mm256_cmpgt_epi32(miss, limit)) == -1) return 0;
    }
    return static_cast<unsigned>(~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(miss, limit)))) & 0xFFu;
}
#endif

constexpr MatchKernel kScalar{1, ScalarBlock, "scalar"};

}  // namespace

const MatchKernel& ScalarKernel() { return kScalar; }

const MatchKernel& BestKernel() {
#if TM_X86
    static const MatchKernel kBest = [] {
        if (BestSimd() == SimdLevel::kAvx2) return MatchKernel{8, Avx2Block, "avx2"};
        if (BestSimd() == SimdLevel::kSse2) return MatchKernel{4, Sse2Block, "sse2"};
        return kScalar;
    }();
    return kBest;
#else
    return kScalar;
#endif
}

}  // namespace engine
