// The SSE2 kernels: the planar kernels 16 positions a call, the bound and window kernels 64,
// the group filter 4, the rows 16 bytes a step. Compiled with -msse2 (the 32-bit build's
// default has none); KernelsFor hands out this table only where the processor has SSE2.
#include <emmintrin.h>

#include "engine_kernels.h"

namespace {

using Vec = __m128i;
constexpr int kLanes = 16;
inline Vec Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline Vec Broadcast(std::uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
inline Vec SubsU8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
inline Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
inline Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
inline Vec Zero() { return _mm_setzero_si128(); }
inline Vec EqZero(Vec a) { return _mm_cmpeq_epi8(a, _mm_setzero_si128()); }
inline Vec Sub8(Vec a, Vec b) { return _mm_sub_epi8(a, b); }
inline std::uint32_t LaneMask(Vec a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); }

// Lanes 0-7 in `low`, 8-15 in `high`, 16 bits each.
struct Tally {
    __m128i low, high;
};
inline Tally TallyZero() { return {_mm_setzero_si128(), _mm_setzero_si128()}; }
inline Tally TallyAdd(Tally t, Vec bytes) {
    return {_mm_add_epi16(t.low, _mm_unpacklo_epi8(bytes, _mm_setzero_si128())),
            _mm_add_epi16(t.high, _mm_unpackhi_epi8(bytes, _mm_setzero_si128()))};
}
inline std::uint32_t TallyBelow(Tally t, int limit) {
    const __m128i l = _mm_set1_epi16(static_cast<short>(limit));
    const __m128i below = _mm_packs_epi16(_mm_cmpgt_epi16(l, t.low), _mm_cmpgt_epi16(l, t.high));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(below));
}

inline void TallyStore(Tally t, std::uint16_t* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), t.low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), t.high);
}

inline Vec GreaterThan(Vec a, Vec b) { return _mm_cmpgt_epi8(a, b); }
inline Vec Add8(Vec a, Vec b) { return _mm_add_epi8(a, b); }
inline Vec Repeat4(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline Vec Equal32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
inline Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }
inline Vec Add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
inline Vec Greater32(Vec a, Vec b) { return _mm_cmpgt_epi32(a, b); }
inline unsigned Mask32(Vec a) { return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(a))); }

#include "planar_kernels_simd.h"
#include "bound_kernels_simd.h"
#include "window_kernels_simd.h"
#include "range_filter_simd.h"
#include "row_kernels_sse2.h"

static_assert(kBoundLanes <= engine::kMaxBoundLanes);

}  // namespace

namespace engine {

constinit const EngineKernels kSse2Kernels{
    .level = SimdLevel::kSse2,
    .planar = {kLanes, PlanarMatchBody, PlanarExactRowBody, PlanarCountBody},
    .bound = {kBoundLanes, BoundCountBody},
    .window = {kBoundLanes, WindowCountBody},
    .range = {kRangeLanes, RangeFilterBody},
    .splitChannels = SplitSse2,
    .flipBytes = FlipSse2,
    .pairRow = PairRowSse2,
    .pickPixels = Pick4Sse2,
    .pickGroups = PickGroupsSse2,
    .copyColours = CopySse2,
    .sameColours = SameSse2,
};

}  // namespace engine
