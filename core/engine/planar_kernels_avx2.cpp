// The planar kernels for AVX2: 32 positions a call, and the bound and window kernels
// (bound_kernels.h, window_kernels.h), 128. This file alone is compiled with -mavx2; the
// dispatch in planar_kernels.cpp, bound_kernels.cpp and window_kernels.cpp calls it only
// where the processor has AVX2.
#include <immintrin.h>

#include "bound_kernels.h"
#include "planar_kernels.h"
#include "window_kernels.h"

namespace {

using Vec = __m256i;
constexpr int kLanes = 32;
inline Vec Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline Vec Broadcast(std::uint8_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
inline Vec SubsU8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
inline Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
inline Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
inline Vec Zero() { return _mm256_setzero_si256(); }
inline Vec EqZero(Vec a) { return _mm256_cmpeq_epi8(a, _mm256_setzero_si256()); }
inline Vec Sub8(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
inline std::uint32_t LaneMask(Vec a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }

// Lanes 0-15 in `low`, 16-31 in `high`, 16 bits each.
struct Tally {
    __m256i low, high;
};
inline Tally TallyZero() { return {_mm256_setzero_si256(), _mm256_setzero_si256()}; }
inline Tally TallyAdd(Tally t, Vec bytes) {
    return {_mm256_add_epi16(t.low, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes))),
            _mm256_add_epi16(t.high, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)))};
}
inline std::uint32_t Bits16(__m256i words) {
    // One bit per 16-bit lane: pack the words' top bytes into the low half of a byte mask.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(words, _mm256_setzero_si256()), 0xD8);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(packed)) & 0xFFFFu;
}
inline std::uint32_t TallyBelow(Tally t, int limit) {
    const __m256i l = _mm256_set1_epi16(static_cast<short>(limit));
    return Bits16(_mm256_cmpgt_epi16(l, t.low)) | (Bits16(_mm256_cmpgt_epi16(l, t.high)) << 16);
}

inline void TallyStore(Tally t, std::uint16_t* out) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), t.low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), t.high);
}

inline Vec GreaterThan(Vec a, Vec b) { return _mm256_cmpgt_epi8(a, b); }
inline Vec Add8(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
inline Vec Repeat4(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

#include "planar_kernels_simd.h"
#include "bound_kernels_simd.h"
#include "window_kernels_simd.h"

}  // namespace

namespace engine {

std::uint32_t PlanarMatchAvx2(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                              const PlanarProbe* probes, int count, int maxMiss, std::uint32_t alive) {
    return PlanarMatchBody(r, g, b, at, probes, count, maxMiss, alive);
}

int PlanarExactRowAvx2(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                       std::ptrdiff_t step, int spans, int from, std::uint32_t firstAlive, std::uint32_t lastAlive,
                       const PlanarProbe* probes, int count, int together, std::uint32_t* found) {
    return PlanarExactRowBody(r, g, b, at, step, spans, from, firstAlive, lastAlive, probes, count, together, found);
}

void PlanarCountAvx2(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                     const PlanarProbe* probes, int count, std::uint16_t* matches) {
    PlanarCountBody(r, g, b, at, probes, count, matches);
}

void BoundCountAvx2(const std::int8_t* base, std::ptrdiff_t at, const BoundProbe* probes, int count, int maxMiss,
                    std::uint64_t* alive) {
    static_assert(kBoundLanes <= kMaxBoundLanes);
    BoundCountBody(base, at, probes, count, maxMiss, alive);
}

void WindowCountAvx2(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at, const WindowProbe* probes,
                     int count, int maxMiss, std::uint64_t* alive) {
    WindowCountBody(base, planeBytes, at, probes, count, maxMiss, alive);
}

}  // namespace engine
