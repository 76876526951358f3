// Exact template search: finds where template pictures stand in a frame, with a tolerance
// per channel and a required fraction of matching pixels. Same results as the plain
// position-by-position comparison (see reference_search.h), only faster.
//
// The search, stop by stop. It takes one kernel table when it starts, ActiveKernels() in
// engine_kernels.h: the processor's widest instruction set, or a lower one that TM_SIMD or a
// test forces; every kernel below is that table's. Each instruction set's table and kernels
// are in a file of its own: kernels_plain.cpp, kernels_sse2.cpp, kernels_avx2.cpp (the
// vector bodies shared by both: *_simd.h, row_kernels_sse2.h).
//  1. pic_search.cpp, FindFirstPic / FindAllPics / FindFirstAmong: one SearchFrame for all
//     the pictures, a plan per picture, its rows scanned in scan order.
//  2. search_plan.cpp, SearchFrame: the clipped area, its colour sample (color_sample.cpp),
//     the byte planes (frame_planes.cpp, rows made when first read, the table's
//     splitChannels) and, for mismatches, the range images and bound planes.
//  3. search_plan.cpp, MakePlan: the plan's kind (PlanKind), decided once, and its probes,
//     rarest colours first (probe_order.cpp: OrderProbes, RankedProbeCount).
//     - kExact (sim 1.0): the probes that give up the frame's hard positions moved to the
//       front (FrontLoadForHardPositions), and whether the row kernel tests two probes
//       before its first look at a run (ProbesBeforeFirstLook).
//     - kCounted (sim below 1): the bound tests (mismatch_bound.cpp: ChooseBoundTests) placed
//       on the pixel and pair planes, and the range blocks (range_filter.cpp:
//       MakeRangeBlocks) where they give up enough groups.
//     - kPacked: templates too large for the planar counters (kMaxPlanarProbes).
//  4. pic_search.cpp, ScanSplit: a large scan with threads = 2 makes the planes whole and
//     scans the second half of the rows on a second thread (FindFirstPic stops it once the
//     first half finds a match).
//  5. One scan per kind, a row at a time, giving matches to a MatchSink (row_scan.h):
//     - exact_scan.cpp, ExactScan: the row kernel (`planar.exactRow`) walks the row with
//       the first probes of the ExactOrder (probe_order.h) and stops at each run that holds
//       them; the counting kernel (`planar.match`) finishes that run, and a position that
//       fails late teaches the order which probe to try early.
//     - counted_scan.cpp, CountedScan: the range filter (RangeGroupFilter, scan_filters.cpp,
//       the table's `range`) gives up groups of 4 x 4 corners; the pair bound tests
//       (PairBoundFilter, on 2 x 2 groups) and then the pixel bound tests (the table's
//       `bound`, bound_kernels.h) give up corners whose mismatches certainly exceed the
//       allowance; the counting planar kernel (`planar.match`) counts the rest.
//     - packed_scan.cpp, PackedScan: the range filter, then the packed kernel on the frame
//       (match_kernels.h), one position at a time.
//
// The probe-like types: a Probe (match_kernels.h) is a counted template pixel, its offset in
// the frame and its colour; a PlanarProbe (planar_kernels.h) is the same pixel on the byte
// planes, with its accepted range per channel; a BoundTest (mismatch_bound.h) is one
// channel's "frame beyond the tolerance" test of a template pixel; a PlacedBoundTest
// (bound_kernels.h) is that test placed on a pixel or pair plane for the bound kernel.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "image.h"
#include "match_rules.h"
#include "pic_template.h"

namespace engine {

struct PicMatch {
    int index = -1;  // position of the picture in the list
    int x = -1;      // top-left corner of the match in the frame
    int y = -1;
    friend bool operator==(const PicMatch&, const PicMatch&) = default;
};

struct RangeImages;
struct FramePlanes;
class BoundPlanes;
struct WindowPlanes;

// Working memory one search leaves for the next: on large frames touching fresh pages
// costs more than the search itself. It holds no result; each search overwrites it.
class SearchScratch {
public:
    SearchScratch();
    ~SearchScratch();
    SearchScratch(const SearchScratch&) = delete;
    SearchScratch& operator=(const SearchScratch&) = delete;
    RangeImages& ranges() { return *ranges_; }
    FramePlanes& planes() { return *planes_; }
    BoundPlanes& bound() { return *bound_; }
    // The best-match search's window planes (best_match.h), one per size of group.
    static constexpr std::size_t kWindowLevels = 2;
    WindowPlanes& windows(std::size_t level) { return *windows_[level]; }

private:
    std::unique_ptr<RangeImages> ranges_;
    std::unique_ptr<FramePlanes> planes_;
    std::unique_ptr<BoundPlanes> bound_;
    std::unique_ptr<WindowPlanes> windows_[kWindowLevels];
};

struct SearchOptions {
    Rect area;  // the template must lie wholly inside (clipped to the frame)
    Tolerance delta;
    double sim = 1.0;  // fraction of counted pixels that must be within delta; clamped
    ScanDir dir = ScanDir::kDownRight;
    int threads = 1;  // 2 splits the rows of a large search between two threads
    SearchScratch* scratch = nullptr;  // optional; one search at a time may use it
};

// Pictures are tried in list order; the first picture that occurs anywhere gives its
// first match in scan order. Null entries (pictures that could not be read) never match.
std::optional<PicMatch> FindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                     const SearchOptions& options);

// The first match of one picture in scan order among the corners that lie in any of the
// rectangles `corners` (they may overlap), and, with `until`, only among those that come
// before that corner in scan order. The same answer as FindFirstPic restricted to those
// corners; only the frame under them is looked at. One thread.
std::optional<std::pair<int, int>> FindFirstAmong(const Image& frame, const PicTemplate& pic, const SearchOptions& options,
                                                  std::span<const Rect> corners,
                                                  std::optional<std::pair<int, int>> until = std::nullopt);

// Every match: picture by picture in list order, each in scan order; a spot already taken
// by an earlier picture is not reported again.
std::vector<PicMatch> FindAllPics(const Image& frame, std::span<const PicTemplate* const> pics,
                                  const SearchOptions& options);

}  // namespace engine
