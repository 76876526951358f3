// The AVX2 kernels: the planar kernels 32 positions a call, the bound and window kernels
// 128, the group filter 8, the frame planes and the 2 x 2 squares 32 bytes a step. The flips,
// the group picks and the capture's rows take the SSE2 kernels: they are a small share of
// the work, and wider vectors gain nothing there. This file alone is compiled with -mavx2;
// KernelsFor hands out its table only where the processor has AVX2.
#include <immintrin.h>

#include "engine_kernels.h"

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
inline Vec Equal32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
inline Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
inline Vec Add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
inline Vec Greater32(Vec a, Vec b) { return _mm256_cmpgt_epi32(a, b); }
inline unsigned Mask32(Vec a) { return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(a))); }

#include "planar_kernels_simd.h"
#include "bound_kernels_simd.h"
#include "window_kernels_simd.h"
#include "range_filter_simd.h"
#include "row_kernels_sse2.h"

inline __m256i PickAvx2(__m256i a, __m256i b, bool most) {
    return most ? _mm256_max_epu8(a, b) : _mm256_min_epu8(a, b);
}

// As the plain PairRow, 32 bytes at a time, the pick across and the split in one pass: of
// the picks of 64 neighbouring pairs, the even ones are the even columns' and the odd ones
// the odd columns'. The packs work within each 128-bit half, which the permutes put in order.
void PairRowAvx2(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip, std::uint8_t* work,
                 std::int8_t* even, std::int8_t* odd) {
    for (int x = 0; x < w; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(work + x), PickAvx2(Load(top + x), Load(low + x), most));
    work[w] = work[w - 1];
    const __m256i f = _mm256_set1_epi8(static_cast<char>(flip));
    const __m256i low8 = _mm256_set1_epi16(0xFF);
    for (int k = 0; 2 * k < w; k += 32) {
        const std::uint8_t* at = work + 2 * k;
        const __m256i a = PickAvx2(Load(at), Load(at + 1), most);
        const __m256i b = PickAvx2(Load(at + 32), Load(at + 33), most);
        const __m256i evens = _mm256_packus_epi16(_mm256_and_si256(a, low8), _mm256_and_si256(b, low8));
        const __m256i odds = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(even + k), _mm256_xor_si256(_mm256_permute4x64_epi64(evens, 0xD8), f));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(odd + k), _mm256_xor_si256(_mm256_permute4x64_epi64(odds, 0xD8), f));
    }
}

// Eight pixels, each half's four sorted to their channels: per 16 bytes, blue of the four,
// then green, red and the unused top bytes.
inline __m256i SortedAvx2(const engine::Pixel* in) {
    const __m256i channels = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), channels);
}

// 32 bytes of one channel whose groups of four came out of the unpacking in the order
// 0, 2, 4, 6, 1, 3, 5, 7.
inline void StoreAvx2(std::uint8_t* to, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

// Thirty-two pixels at a time: four vectors sorted, their channels gathered by unpacking.
void SplitAvx2(const engine::Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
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

void Pick4Avx2(const engine::Pixel* a, const engine::Pixel* b, const engine::Pixel* c, const engine::Pixel* d,
               engine::Pixel* out, int n, bool most) {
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

static_assert(kBoundLanes <= engine::kMaxBoundLanes);

}  // namespace

namespace engine {

constinit const EngineKernels kAvx2Kernels{
    .level = SimdLevel::kAvx2,
    .planar = {kLanes, PlanarMatchBody, PlanarExactRowBody, PlanarCountBody},
    .bound = {kBoundLanes, BoundCountBody},
    .window = {kBoundLanes, WindowCountBody},
    .range = {kRangeLanes, RangeFilterBody},
    .splitChannels = SplitAvx2,
    .flipBytes = FlipSse2,
    .pairRow = PairRowAvx2,
    .pickPixels = Pick4Avx2,
    .pickGroups = PickGroupsSse2,
    .copyColours = CopySse2,
    .sameColours = SameSse2,
};

}  // namespace engine
