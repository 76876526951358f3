#include "range_filter.h"

#include <algorithm>

#include "pixel_pick.h"
#include "simd_level.h"
#include "x86.h"

namespace engine {
namespace {

// out[k]: per-channel minimum (or maximum) of in[4k] and in[4k + 3], for k < n; `in`
// holds 4n + 3 entries.
void PickGroupsScalar(const Pixel* in, Pixel* out, int n, bool most) {
    for (int k = 0; k < n; ++k)
        out[k] = most ? MaxPixel(in[4 * k], in[4 * k + 3]) : MinPixel(in[4 * k], in[4 * k + 3]);
}

#if TM_X86
// Four groups at a time: lane 0 of the pick of in[4k ..] and in[4k + 3 ..] is group k's.
__attribute__((target("sse2"))) void PickGroupsSse2(const Pixel* in, Pixel* out, int n, bool most) {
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
    PickGroupsScalar(in + 4 * k, out + k, n - k, most);
}
#endif

void PickGroups(const Pixel* in, Pixel* out, int n, bool most) {
#if TM_X86
    if (BestSimd() >= SimdLevel::kSse2) return PickGroupsSse2(in, out, n, most);
#endif
    PickGroupsScalar(in, out, n, most);
}

// Whether the frame window of entry `at` lies wholly above or below the block's range in
// some channel: then every pixel of the block is a certain mismatch.
bool Apart(const RangeImages& r, std::ptrdiff_t at, const RangeBlock& b) {
    const Pixel fmin = r.lo[static_cast<std::size_t>(at + b.offset)];
    const Pixel fmax = r.hi[static_cast<std::size_t>(at + b.offset)];
    return Red(fmin) > Red(b.hi) || Green(fmin) > Green(b.hi) || Blue(fmin) > Blue(b.hi) || Red(fmax) < Red(b.lo) ||
           Green(fmax) < Green(b.lo) || Blue(fmax) < Blue(b.lo);
}

unsigned ScalarFilter(const RangeImages& r, std::ptrdiff_t first, const RangeBlock* blocks, int count, int maxMiss) {
    int miss = 0;
    for (int i = 0; i < count && miss <= maxMiss; ++i)
        if (Apart(r, first, blocks[i])) miss += blocks[i].count;
    return miss <= maxMiss ? 1u : 0u;
}

#if TM_X86
__attribute__((target("sse2"))) unsigned Sse2Filter(const RangeImages& r, std::ptrdiff_t first,
                                                    const RangeBlock* blocks, int count, int maxMiss) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi32(maxMiss);
    const Pixel* lo = r.lo.data() + first;
    const Pixel* hi = r.hi.data() + first;
    __m128i miss = zero;
    for (int i = 0; i < count; ++i) {
        const RangeBlock& b = blocks[i];
        __m128i fmin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + b.offset));
        __m128i fmax = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + b.offset));
        __m128i apart = _mm_or_si128(_mm_subs_epu8(fmin, _mm_set1_epi32(static_cast<int>(b.hi))),
                                     _mm_subs_epu8(_mm_set1_epi32(static_cast<int>(b.lo)), fmax));
        // Overlapping lanes are all-ones: they add nothing.
        __m128i overlap = _mm_cmpeq_epi32(apart, zero);
        miss = _mm_add_epi32(miss, _mm_andnot_si128(overlap, _mm_set1_epi32(b.count)));
        if ((i & 3) == 3 && _mm_movemask_epi8(_mm_cmpgt_epi32(miss, limit)) == 0xFFFF) return 0;
    }
    return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(miss, limit)))) & 0xFu;
}

__attribute__((target("avx2"))) unsigned Avx2Filter(const RangeImages& r, std::ptrdiff_t first,
                                                    const RangeBlock* blocks, int count, int maxMiss) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i limit = _mm256_set1_epi32(maxMiss);
    const Pixel* lo = r.lo.data() + first;
    const Pixel* hi = r.hi.data() + first;
    __m256i miss = zero;
    for (int i = 0; i < count; ++i) {
        const RangeBlock& b = blocks[i];
        __m256i fmin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + b.offset));
        __m256i fmax = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + b.offset));
        __m256i apart = _mm256_or_si256(_mm256_subs_epu8(fmin, _mm256_set1_epi32(static_cast<int>(b.hi))),
                                        _mm256_subs_epu8(_mm256_set1_epi32(static_cast<int>(b.lo)), fmax));
        __m256i overlap = _mm256_cmpeq_epi32(apart, zero);
        miss = _mm256_add_epi32(miss, _mm256_andnot_si256(overlap, _mm256_set1_epi32(b.count)));
        if ((i & 3) == 3 && _mm256_movemask_epi8(_mm256_cmpgt_epi32(miss, limit)) == -1) return 0;
    }
    return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(miss, limit)))) & 0xFFu;
}
#endif

}  // namespace

void BuildRangeImages(const Image& frame, Rect area, RangeImages& r) {
    r.area = area;
    r.width = r.height = 0;
    if (area.width() < kRangeBlock || area.height() < kRangeBlock) return;
    const int w = area.width(), h = area.height();
    const int groups = (w + kGroup - 1) / kGroup;
    r.width = groups + 8;  // a vector of groups that starts at the last one stays inside
    r.height = h;
    // Along the rows: windows of kGroupWindow every kGroup pixels. The row is extended by
    // copies of its last pixel, which leaves the range of a window cut at the edge as is.
    std::vector<Pixel>& line = r.line;
    line.resize(static_cast<std::size_t>(w) + kGroupWindow + kGroup);
    std::vector<Pixel>& rowLo = r.rowLo;
    std::vector<Pixel>& rowHi = r.rowHi;
    // Every entry is written below: no need to clear them first (it cost as much as a pass).
    rowLo.resize(static_cast<std::size_t>(r.width) * h);
    rowHi.resize(rowLo.size());
    std::vector<Pixel>& lo4 = r.fourLo;
    std::vector<Pixel>& hi4 = r.fourHi;
    lo4.resize(line.size());
    hi4.resize(line.size());
    for (int y = 0; y < h; ++y) {
        const Pixel* in = frame.row(area.top + y) + area.left;
        std::copy(in, in + w, line.begin());
        std::fill(line.begin() + w, line.end(), in[w - 1]);
        const int n = static_cast<int>(line.size()) - 3;
        PickPixels(line.data(), line.data() + 1, line.data() + 2, line.data() + 3, lo4.data(), n, false);
        PickPixels(line.data(), line.data() + 1, line.data() + 2, line.data() + 3, hi4.data(), n, true);
        Pixel* outLo = rowLo.data() + static_cast<std::size_t>(y) * r.width;
        Pixel* outHi = rowHi.data() + static_cast<std::size_t>(y) * r.width;
        // Group k: pixels 4k .. 4k + 6, two windows of four that overlap by one.
        static_assert(kGroup == 4 && kGroupWindow == 7, "groups are picked from windows 4k and 4k + 3");
        PickGroups(lo4.data(), outLo, groups, false);
        PickGroups(hi4.data(), outHi, groups, true);
        // Entries past the groups are only read by vectors whose lanes there are not used.
        std::fill(outLo + groups, outLo + r.width, outLo[groups - 1]);
        std::fill(outHi + groups, outHi + r.width, outHi[groups - 1]);
    }
    // Down the columns the same way, four rows and then two fours that overlap by one;
    // rows past the bottom repeat the last one.
    const std::size_t rw = static_cast<std::size_t>(r.width);
    r.lo.resize(rowLo.size());
    r.hi.resize(rowLo.size());
    std::vector<Pixel>& fourLo = lo4;
    std::vector<Pixel>& fourHi = hi4;
    fourLo.resize(rowLo.size());
    fourHi.resize(rowLo.size());
    auto rowOf = [&](std::vector<Pixel>& v, int y) { return v.data() + static_cast<std::size_t>(std::min(y, h - 1)) * rw; };
    for (int y = 0; y < h; ++y) {
        PickPixels(rowOf(rowLo, y), rowOf(rowLo, y + 1), rowOf(rowLo, y + 2), rowOf(rowLo, y + 3), rowOf(fourLo, y), r.width,
              false);
        PickPixels(rowOf(rowHi, y), rowOf(rowHi, y + 1), rowOf(rowHi, y + 2), rowOf(rowHi, y + 3), rowOf(fourHi, y), r.width,
              true);
    }
    for (int y = 0; y < h; ++y) {
        const Pixel* top = rowOf(fourLo, y);
        const Pixel* low = rowOf(fourLo, y + kGroupWindow - 4);
        PickPixels(top, top, low, low, r.lo.data() + static_cast<std::size_t>(y) * rw, r.width, false);
        top = rowOf(fourHi, y);
        low = rowOf(fourHi, y + kGroupWindow - 4);
        PickPixels(top, top, low, low, r.hi.data() + static_cast<std::size_t>(y) * rw, r.width, true);
    }
}

std::vector<RangeBlock> MakeRangeBlocks(const PicTemplate& pic, const RangeImages& ranges, const ColorSample& sample,
                                        Tolerance delta, int maxMiss, double worthIt) {
    constexpr int kBlockSamples = 64;
    const Image& im = pic.image;
    const int d[3] = {delta.r, delta.g, delta.b};
    std::vector<std::pair<int, RangeBlock>> ranked;
    static_assert(kRangeBlock == kGroup, "block offsets must land on whole entries");
    for (int by = 0; by + kRangeBlock <= im.height; by += kRangeBlock)
        for (int bx = 0; bx + kRangeBlock <= im.width; bx += kRangeBlock) {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0}, count = 0;
            for (int y = by; y < by + kRangeBlock; ++y)
                for (int x = bx; x < bx + kRangeBlock; ++x) {
                    if (!pic.counts(x, y)) continue;
                    const Pixel p = im.at(x, y);
                    const int v[3] = {Red(p), Green(p), Blue(p)};
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = std::min(lo[c], v[c]);
                        hi[c] = std::max(hi[c], v[c]);
                    }
                    ++count;
                }
            if (count == 0) continue;
            int wideLo[3], wideHi[3];
            for (int c = 0; c < 3; ++c) {
                wideLo[c] = std::max(0, lo[c] - d[c]);
                wideHi[c] = std::min(255, hi[c] + d[c]);
            }
            RangeBlock b;
            b.offset = static_cast<std::ptrdiff_t>(by) * ranges.width + bx / kGroup;
            b.count = count;
            b.lo = MakePixel(wideLo[0], wideLo[1], wideLo[2]);
            // The top byte of frame pixels is zero: a top byte of 0xFF never lies below it.
            b.hi = MakePixel(wideHi[0], wideHi[1], wideHi[2]) | 0xFF000000u;
            // Rarely overlapped blocks first; among equals, those that count more pixels.
            ranked.push_back({sample.CountIn(wideLo, wideHi) * 16 / count, b});
        }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Then by how many pixels each block proved wrong at groups of this frame picked
    // evenly at random: blocks that proved nothing there cost every group that passes
    // the filter their comparison and are left out (fewer blocks only weaken the filter).
    // Where the filter gave up too few of those groups, it costs more than it saves.
    const int groupsWide = (ranges.area.width() - im.width + 1 + kGroup - 1) / kGroup;
    const int rows = ranges.area.height() - im.height + 1;
    std::vector<std::pair<int, RangeBlock>> proved;
    proved.reserve(ranked.size());
    for (const auto& [rank, b] : ranked) proved.push_back({0, b});
    std::uint32_t seed = 0x9E3779B9u;
    int rejected = 0;
    for (int s = 0; s < kBlockSamples && groupsWide > 0 && rows > 0; ++s) {
        seed = seed * 1664525u + 1013904223u;
        const int k = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(groupsWide));
        seed = seed * 1664525u + 1013904223u;
        const int y = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(rows));
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * ranges.width + k;
        int sum = 0;
        for (auto& [pixels, b] : proved)
            if (Apart(ranges, at, b)) {
                pixels += b.count;
                sum += b.count;
            }
        rejected += sum > maxMiss;
    }
    if (rejected < worthIt * kBlockSamples) return {};
    std::stable_sort(proved.begin(), proved.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RangeBlock> blocks;
    blocks.reserve(proved.size());
    for (const auto& [pixels, b] : proved)
        if (pixels > 0) blocks.push_back(b);
    return blocks;
}

const RangeFilter& BestRangeFilter() {
#if TM_X86
    static const RangeFilter best =
        PickBySimd(RangeFilter{8, Avx2Filter}, RangeFilter{4, Sse2Filter}, RangeFilter{1, ScalarFilter});
#else
    static const RangeFilter best{1, ScalarFilter};
#endif
    return best;
}

}  // namespace engine
