// A sound pre-filter for searches that allow mismatches (sim below 1). The frame is
// summarised by the per-channel minimum and maximum of every 4 x 4 window; the template
// by blocks of 4 x 4 pixels with their colour range widened by the tolerance. Where a
// block's range and the window under it do not overlap in some channel, every pixel of
// the block differs from the frame pixel under it by more than the tolerance: all of
// them are certain mismatches. Adding these up over the blocks gives a lower bound of a
// position's mismatches; a position whose bound exceeds the allowed count cannot match
// and needs no pixel comparisons. A block weighs up to 16 pixels with one comparison of
// packed channels, for several positions at once.
#pragma once

#include <cstdint>
#include <vector>

#include "color_sample.h"
#include "match_rules.h"
#include "pic_template.h"

namespace engine {

constexpr int kRangeBlock = 4;

// Per-channel minimum and maximum of the kRangeBlock-square windows of an area, packed
// as pixels, indexed by the window's top-left corner relative to the area.
struct RangeImages {
    Rect area;
    int width = 0;  // windows per row
    int height = 0;
    std::vector<Pixel> lo;
    std::vector<Pixel> hi;
    std::vector<Pixel> rowLo, rowHi;  // working memory, kept for the next build
};
// Fills `into`, reusing its memory: touching fresh pages costs more than the work.
void BuildRangeImages(const Image& frame, Rect area, RangeImages& into);

// One template block: its place in the range images relative to a position, the packed
// frame range its pixels accept (tolerance included), and how many pixels it counts.
struct RangeBlock {
    std::ptrdiff_t offset = 0;
    Pixel lo = 0;
    Pixel hi = 0;
    int count = 0;
};

// The template's full blocks, those most likely to be certain mismatches first.
std::vector<RangeBlock> MakeRangeBlocks(const PicTemplate& pic, const RangeImages& ranges, const ColorSample& sample,
                                        Tolerance delta);

// Bit i set: window position `first` + i may still match, i.e. its certain mismatches do
// not exceed maxMiss. Covers `lanes` positions (RangeFilter().lanes).
using RangeFilterFn = unsigned (*)(const RangeImages& ranges, std::ptrdiff_t first, const RangeBlock* blocks,
                                   int count, int maxMiss);
struct RangeFilter {
    int lanes = 1;
    RangeFilterFn filter = nullptr;
};
// The widest filter this processor runs, with as many lanes as BestKernel().
const RangeFilter& BestRangeFilter();

}  // namespace engine
