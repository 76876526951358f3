// The row kernels on 128-bit vectors. Included, inside an unnamed
// namespace, by kernels_sse2.cpp and by kernels_avx2.cpp, whose table takes some of them
// where wider vectors gain nothing and the rest for the ends of its rows. The ends of these
// rows go to the plain kernels, through their table: no inline function of another header
// is compiled here, where its copy could become the one the rest of the program calls.

inline void FlipSse2(const std::uint8_t* in, std::int8_t* out, int n, int flip) {
    const __m128i f = _mm_set1_epi8(static_cast<char>(flip));
    int x = 0;
    for (; x + 16 <= n; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), f));
    engine::kPlainKernels.flipBytes(in + x, out + x, n - x, flip);
}

inline __m128i PickSse2(__m128i a, __m128i b, bool most) { return most ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b); }

// As the plain PairRow, sixteen bytes at a time.
inline void PairRowSse2(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip,
                        std::uint8_t* work, std::int8_t* even, std::int8_t* odd) {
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

// Sixteen pixels at a time: each channel shifted down, then packed to bytes.
inline void SplitSse2(const engine::Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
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
    engine::kPlainKernels.splitChannels(in + i, r + i, g + i, b + i, n - i);
}

inline void Pick4Sse2(const engine::Pixel* a, const engine::Pixel* b, const engine::Pixel* c, const engine::Pixel* d,
                      engine::Pixel* out, int n, bool most) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         most ? _mm_max_epu8(_mm_max_epu8(va, vb), _mm_max_epu8(vc, vd))
                              : _mm_min_epu8(_mm_min_epu8(va, vb), _mm_min_epu8(vc, vd)));
    }
    engine::kPlainKernels.pickPixels(a + i, b + i, c + i, d + i, out + i, n - i, most);
}

// Four groups at a time: lane 0 of the pick of in[4k ..] and in[4k + 3 ..] is group k's.
inline void PickGroupsSse2(const engine::Pixel* in, engine::Pixel* out, int n, bool most) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i v[4];
        for (int j = 0; j < 4; ++j) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * (k + j)));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * (k + j) + 3));
            v[j] = most ? _mm_max_epu8(x, y) : _mm_min_epu8(x, y);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_unpacklo_epi64(_mm_unpacklo_epi32(v[0], v[1]), _mm_unpacklo_epi32(v[2], v[3])));
    }
    engine::kPlainKernels.pickGroups(in + 4 * k, out + k, n - k, most);
}

constexpr std::uint32_t kColour = 0x00FFFFFFu;

inline void CopySse2(const std::uint32_t* from, engine::Pixel* to, int n) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColour));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(v, colour));
    }
    engine::kPlainKernels.copyColours(from + i, to + i, n - i);
}

inline bool SameSse2(const std::uint32_t* from, const engine::Pixel* image, int n) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColour));
    __m128i differ = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i));
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_and_si128(a, colour), b));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF &&
           engine::kPlainKernels.sameColours(from + i, image + i, n - i);
}
