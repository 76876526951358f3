// Exact template search: finds where template pictures stand in a frame, with a tolerance
// per channel and a required fraction of matching pixels. Same results as the plain
// position-by-position comparison (see reference_search.h), only faster.
//
// The search, in order (pic_search.cpp drives it). It takes one kernel table when it starts,
// ActiveKernels() in engine_kernels.h: the processor's widest instruction set, or a lower one
// that TM_SIMD or a test forces; every kernel below is that table's. Each instruction set's
// table and kernels are in a file of its own: kernels_plain.cpp, kernels_sse2.cpp,
// kernels_avx2.cpp (the vector bodies shared by both: *_simd.h, row_kernels_sse2.h).
//  1. color_sample.cpp: how often colours occur in the area, from a sparse sample.
//  2. probe_order.cpp: the template's counted pixels as probes, rarest colours first.
//  3. frame_planes.cpp: the area as red, green and blue byte planes, rows made when first read
//     (the table's splitChannels).
//  4. range_filter.cpp, where mismatches are allowed: colour ranges of 4 x 4 template blocks,
//     chosen on a sample of the frame, that give up whole 4 x 4 groups of positions (the
//     range images made by pickPixels and pickGroups, the groups filtered by `range`).
//  5. mismatch_bound.cpp, likewise: tests of one channel per template pixel, on pixel planes
//     and 2 x 2 pair planes (flipBytes, pairRow), counted by the bound kernels (`bound`,
//     bound_kernels.h).
//  6. Large scans with threads = 2: the planes made whole, the second half of the rows on a
//     second thread (FindFirstPic stops it once the first half finds a match).
//  7. Per row, the range filter, then the pair tests, then the pixel tests give up positions;
//     the exact check counts the rest's mismatches against the allowance: the planar kernels
//     (`planar`, planar_kernels.h) or, for templates too large for their counters, the
//     packed kernel on the frame (match_kernels.h).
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
