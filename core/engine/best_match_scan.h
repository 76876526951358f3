// The stages of the best-match search (best_match.h) that look at corners: the seed, which
// finds a good corner to start from, and the scan, which gives up groups of corners that
// cannot beat the best corner found so far and counts the rest.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "best_match_leader.h"
#include "engine_kernels.h"
#include "frame_planes.h"
#include "image.h"
#include "match_rules.h"
#include "planar_kernels.h"
#include "window_kernels.h"
#include "window_planes.h"

namespace engine {

// What the threads of one search share, read only.
struct BestSearch {
    const EngineKernels* kernels = nullptr;  // chosen once for the search (engine_kernels.h)
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
    int counted = 0;
    const FramePlanes* planes = nullptr;  // the area under the corners, every row made
    std::vector<PlanarProbe> probes;      // every counted pixel, rarest colours first
    // Groups of corners, largest first, each size a divisor of the one before: a group that
    // survives its level hands its corners to the next, the last to the exact count.
    struct Level {
        const WindowPlanes* windows = nullptr;
        std::vector<WindowProbe> tests;  // the probes' pixels, as many as the counters hold
    };
    std::vector<Level> levels;

    // The place in scan order of corner (x, y): rows first, then columns.
    std::uint64_t Place(int x, int y) const {
        const std::uint64_t row = static_cast<std::uint64_t>(RowsUp(dir) ? corners.bottom - 1 - y : y - corners.top);
        const std::uint64_t column = static_cast<std::uint64_t>(ColumnsLeft(dir) ? corners.right - 1 - x : x - corners.left);
        return row * static_cast<std::uint64_t>(corners.width()) + column;
    }
    std::pair<int, int> CornerOf(std::uint64_t place) const {
        const std::uint64_t width = static_cast<std::uint64_t>(corners.width());
        const int row = static_cast<int>(place / width), column = static_cast<int>(place % width);
        return {ColumnsLeft(dir) ? corners.right - 1 - column : corners.left + column,
                RowsUp(dir) ? corners.bottom - 1 - row : corners.top + row};
    }
    // The first place of the corners x0 .. x1, y0 .. y1 (inclusive).
    std::uint64_t FirstPlace(int x0, int x1, int y0, int y1) const {
        return Place(ColumnsLeft(dir) ? x1 : x0, RowsUp(dir) ? y1 : y0);
    }
    int Rows() const { return levels.front().windows->size; }  // of corners in a band
    int Bands() const { return (corners.height() + Rows() - 1) / Rows(); }
};

// The matched pixels of corner (x, y), or -1 once more than `maxMiss` mismatch.
int CountAt(const BestSearch& search, int x, int y, int maxMiss);

// The seed, a corner to start from: of the corners that match most of a sample of the
// probes, the one that matches most, counted exactly. Only how much the scan gives up early
// depends on it. The candidates come from rows [top, bottom) of the corners (relative to
// them), which threads may share out.
struct SeedCandidate {
    int matched = 0;
    int x = 0, y = 0;
};
std::vector<SeedCandidate> SeedCandidates(const BestSearch& search, int top, int bottom);
Corner SeedCorner(const BestSearch& search, std::vector<SeedCandidate> candidates);

// Offers the leader every corner of bands first, first + step, ... (counted in scan order)
// that may beat it.
void ScanBands(const BestSearch& search, int first, int step, Leader& leader);

}  // namespace engine
