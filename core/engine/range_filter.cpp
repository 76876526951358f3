#include "range_filter.h"

#include <algorithm>

#include "engine_kernels.h"
#include "probe_order.h"

namespace engine {

void BuildRangeImages(const Image& frame, Rect area, const EngineKernels& kernels, RangeImages& r) {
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
        kernels.pickPixels(line.data(), line.data() + 1, line.data() + 2, line.data() + 3, lo4.data(), n, false);
        kernels.pickPixels(line.data(), line.data() + 1, line.data() + 2, line.data() + 3, hi4.data(), n, true);
        Pixel* outLo = rowLo.data() + static_cast<std::size_t>(y) * r.width;
        Pixel* outHi = rowHi.data() + static_cast<std::size_t>(y) * r.width;
        // Group k: pixels 4k .. 4k + 6, two windows of four that overlap by one.
        static_assert(kGroup == 4 && kGroupWindow == 7, "groups are picked from windows 4k and 4k + 3");
        kernels.pickGroups(lo4.data(), outLo, groups, false);
        kernels.pickGroups(hi4.data(), outHi, groups, true);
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
        kernels.pickPixels(rowOf(rowLo, y), rowOf(rowLo, y + 1), rowOf(rowLo, y + 2), rowOf(rowLo, y + 3), rowOf(fourLo, y), r.width,
              false);
        kernels.pickPixels(rowOf(rowHi, y), rowOf(rowHi, y + 1), rowOf(rowHi, y + 2), rowOf(rowHi, y + 3), rowOf(fourHi, y), r.width,
              true);
    }
    for (int y = 0; y < h; ++y) {
        const Pixel* top = rowOf(fourLo, y);
        const Pixel* low = rowOf(fourLo, y + kGroupWindow - 4);
        kernels.pickPixels(top, top, low, low, r.lo.data() + static_cast<std::size_t>(y) * rw, r.width, false);
        top = rowOf(fourHi, y);
        low = rowOf(fourHi, y + kGroupWindow - 4);
        kernels.pickPixels(top, top, low, low, r.hi.data() + static_cast<std::size_t>(y) * rw, r.width, true);
    }
}

std::vector<RangeBlock> MakeRangeBlocks(const PicTemplate& pic, const RangeImages& ranges, const ColorSample& sample,
                                        Tolerance delta, int maxMiss, double worthIt) {
    constexpr int kBlockSamples = 64;
    constexpr std::uint32_t kBlockSampleSeed = 0x9E3779B9u;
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
    FixedSequence draws(kBlockSampleSeed);
    int rejected = 0;
    for (int s = 0; s < kBlockSamples && groupsWide > 0 && rows > 0; ++s) {
        const int k = draws.BelowByRemainder(groupsWide);
        const int y = draws.BelowByRemainder(rows);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * ranges.width + k;
        int sum = 0;
        for (auto& [pixels, b] : proved)
            if (Apart(ranges.lo.data(), ranges.hi.data(), at, b)) {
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

}  // namespace engine
