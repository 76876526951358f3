// A sound pre-filter for searches that allow mismatches (sim below 1). Positions are
// taken in groups of kGroup x kGroup; the template in blocks of kRangeBlock x kRangeBlock.
// For a group and a block, the frame pixels under that block at any position of the group
// lie in one window of kGroupWindow x kGroupWindow pixels; the frame is summarised by the
// per-channel minimum and maximum of those windows, the block by its colour range widened
// by the tolerance. Where the two ranges do not overlap in some channel, every pixel of
// the block differs from the frame pixel under it by more than the tolerance, at every
// position of the group: all of them are certain mismatches. Adding these up over the
// blocks gives a lower bound of the mismatches of each position of the group; a group
// whose bound exceeds the allowed count cannot match anywhere and needs no pixel
// comparisons. One comparison of packed channels weighs up to 16 pixels for 16
// positions, for several groups at once.
#pragma once

#include <cstdint>
#include <vector>

#include "color_sample.h"
#include "match_rules.h"
#include "pic_template.h"

namespace engine {

struct EngineKernels;

constexpr int kRangeBlock = 4;
constexpr int kGroup = 4;
constexpr int kGroupWindow = kRangeBlock + kGroup - 1;

// Per-channel minimum and maximum of the kGroupWindow-square windows of an area (cut at
// its edges), packed as pixels. Entry (k, y) is the window whose top-left corner is at
// (kGroup * k, y) relative to the area: group k of a row of positions, and block offsets
// that are multiples of kGroup, both land on whole entries.
struct RangeImages {
    Rect area;
    int width = 0;  // entries per row: the area's groups, and room for a vector past them
    int height = 0;
    std::vector<Pixel> lo;
    std::vector<Pixel> hi;
    std::vector<Pixel> rowLo, rowHi, fourLo, fourHi, line;  // working memory, kept for the next build
};
// Fills `into` with `kernels`, reusing its memory: touching fresh pages costs more than the work.
void BuildRangeImages(const Image& frame, Rect area, const EngineKernels& kernels, RangeImages& into);

// out[k]: per-channel minimum (or, `most`, maximum) of in[4k] and in[4k + 3], for k < n; `in`
// holds 4n + 3 entries. Two windows of four along a row that overlap by one: a group's.
using PickGroupsFn = void (*)(const Pixel* in, Pixel* out, int n, bool most);

// One template block: its place in the range images relative to a group, the packed
// frame range its pixels accept (tolerance included), and how many pixels it counts.
struct RangeBlock {
    std::ptrdiff_t offset = 0;
    Pixel lo = 0;
    Pixel hi = 0;
    int count = 0;
};

// Whether the frame window of entry `at` of the range images lo and hi lies wholly above or
// below the block's range in some channel: then every pixel of the block is a certain mismatch.
inline bool Apart(const Pixel* lo, const Pixel* hi, std::ptrdiff_t at, const RangeBlock& b) {
    const Pixel fmin = lo[at + b.offset], fmax = hi[at + b.offset];
    return Red(fmin) > Red(b.hi) || Green(fmin) > Green(b.hi) || Blue(fmin) > Blue(b.hi) || Red(fmax) < Red(b.lo) ||
           Green(fmax) < Green(b.lo) || Blue(fmax) < Blue(b.lo);
}

// The template's full blocks that proved certain mismatches at sampled groups of the
// frame, those most often so first; none when the filter would give up fewer than the
// fraction `worthIt` of the sampled groups (with `maxMiss` mismatches allowed).
std::vector<RangeBlock> MakeRangeBlocks(const PicTemplate& pic, const RangeImages& ranges, const ColorSample& sample,
                                        Tolerance delta, int maxMiss, double worthIt);

// Bit i set: group `first` + i of the range images lo and hi (RangeImages::lo, ::hi) may
// still match, i.e. its certain mismatches do not exceed maxMiss. Covers `lanes` groups.
using RangeFilterFn = unsigned (*)(const Pixel* lo, const Pixel* hi, std::ptrdiff_t first, const RangeBlock* blocks,
                                   int count, int maxMiss);
struct RangeFilter {
    int lanes = 1;
    RangeFilterFn filter = nullptr;
};

}  // namespace engine
