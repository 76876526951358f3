// What one template search works from: the frame the pictures of a search share
// (SearchFrame), and each picture's plan (MakePlan), which says once which scan finds its
// matches (PlanKind) and holds what that scan reads.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bound_kernels.h"
#include "color_sample.h"
#include "engine_kernels.h"
#include "frame_planes.h"
#include "image.h"
#include "match_kernels.h"
#include "pic_search.h"
#include "planar_kernels.h"
#include "range_filter.h"

namespace engine {

// What every picture of one search shares: the kernels, the clipped area, its colour sample,
// the byte planes and, once a picture allows mismatches, the frame's group ranges and bound
// planes. Each is made when a picture first needs it.
class SearchFrame {
public:
    SearchFrame(const Image& image, const SearchOptions& options);
    const EngineKernels& kernels() const { return kernels_; }
    const Image& image() const { return image_; }
    Rect area() const { return area_; }
    const ColorSample& sample() const { return sample_; }
    const RangeImages& ranges();
    // Rows are made as the scans first read them (FramePlanes::Make).
    FramePlanes& planes();
    BoundPlanes& bound();

private:
    const EngineKernels& kernels_;  // chosen once for the whole search
    const Image& image_;
    Rect area_;
    ColorSample sample_;
    SearchScratch own_;
    SearchScratch* scratch_;
    bool rangesBuilt_ = false;
    bool planesReset_ = false;
    bool boundReset_ = false;
};

// Which scan finds a plan's matches; each reads only its own part of the plan.
enum class PlanKind {
    kExact,    // no mismatch allowed: planar probes in the exact order, the row kernel (exact_scan.cpp)
    kCounted,  // mismatches allowed: range groups, pair and pixel bounds, then the count (counted_scan.cpp)
    kPacked,   // too large for the planar counters: packed probes on the frame itself (packed_scan.cpp)
};

struct Plan {
    PlanKind kind = PlanKind::kPacked;
    const EngineKernels* kernels = nullptr;  // the search's (SearchFrame::kernels)
    int maxMiss = 0;
    Rect corners;  // where the top-left corner may stand
    ScanDir dir = ScanDir::kDownRight;
    Tolerance delta;

    // kExact and kCounted: the byte planes and their probes, rarest first (kExact: then the
    // probes that give up the frame's hard positions).
    FramePlanes* planes = nullptr;
    int rows = 0;  // the template's height: rows of planes a row of corners reads
    std::vector<PlanarProbe> planar;
    // kExact: the probes the row kernel tests before its first look at a run (1 or 2).
    int probesBeforeFirstLook = 1;

    // kPacked: the probes on the frame.
    std::vector<Probe> packed;

    // kCounted and kPacked, where worth it: the range groups, filtered by these blocks first.
    const RangeImages* ranges = nullptr;
    std::vector<RangeBlock> blocks;

    // kCounted, where worth it: 2 x 2 groups of corners, then single corners, are given up
    // once more bound tests hold than mismatches are allowed. The planes are made row by
    // row as runs first need them: a band of two rows of corners reads `boundRows` plane
    // rows from its first one.
    BoundPlanes* bound = nullptr;
    std::vector<PlacedBoundTest> pairTests, pixelTests;
    int boundRows = 0;

    int probeCount() const { return kind == PlanKind::kPacked ? static_cast<int>(packed.size()) : static_cast<int>(planar.size()); }
};

// Where a planar scan (kExact, kCounted) reads row y of corners on the byte planes, in runs
// of the planar kernel's lanes counted from the corners' left edge, so that a run holds
// whole groups of the filters.
struct PlanarRow {
    std::ptrdiff_t at = 0;  // corner x of the row reads the planes from at + x
    int first = 0;          // runs [first, end) hold the corners [xa, xb)
    int end = 0;
};
// Makes the plane rows that row y of corners reads (FramePlanes::Make) and says where they
// are. Inline: the scans call it once a row.
inline PlanarRow MakePlanarRow(const Plan& plan, int y, int xa, int xb) {
    FramePlanes& p = *plan.planes;
    p.Make(y - p.area.top, y - p.area.top + plan.rows);
    const int lanes = plan.kernels->planar.lanes, x0 = plan.corners.left;
    return {static_cast<std::ptrdiff_t>(y - p.area.top) * p.stride - p.area.left, (xa - x0) / lanes,
            (xb - x0 + lanes - 1) / lanes};
}

// The plan for `pic` in `frame`, or none when it cannot stand in the area.
std::optional<Plan> MakePlan(SearchFrame& frame, const PicTemplate& pic, const SearchOptions& options);

}  // namespace engine
