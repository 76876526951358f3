// Cheap, sound lower bounds of a position's mismatch count, for searches that allow
// mismatches (sim below 1). On textured screens most positions differ from the template in
// about half its pixels and may differ in a fifth; counting every pixel of them with all
// three channels is what made such searches slow.
//
// A template pixel t differs from the frame pixel f by more than the tolerance d as soon
// as, in one channel, f > t + d ("above") or f < t - d ("below"). One such test reads one
// byte per position. Each template pixel gets the tests of one channel only, the channel in
// which the frame most often lies outside its range; the two sides of one channel never
// both hold. So the tests that hold at a position never count a pixel twice, and their
// number never exceeds the position's mismatches: a position where more than the allowed
// number hold cannot match. The tests are ordered by how often they hold in this frame, so
// that most positions are given up after few of them.
//
// Planes: the bytes the tests read, so that every test is "plane byte > constant" on signed
// bytes (one instruction for 32 positions with AVX2). For "f > K" the plane holds f with
// its top bit flipped, which orders signed bytes as the unsigned values; for "f < K" it
// holds 255 - f the same way, and the constant is 255 - K.
//
// Pair planes: positions are also taken in 2 x 2 groups. Lane k of a pair plane row holds
// the signed minimum of the pixel plane over the 2 x 2 frame pixels from column 2k + parity:
// where a test holds on that minimum, it holds at the pixel under the template pixel for
// each of the group's four positions. Even and odd columns are kept apart, so that
// neighbouring groups are neighbouring bytes for any template column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "color_sample.h"
#include "frame_planes.h"
#include "image.h"
#include "match_rules.h"
#include "pic_template.h"

namespace engine {

enum class BoundSide { kAbove = 0, kBelow = 1 };

// One test of one template pixel, at (dx, dy) from the position.
struct BoundTest {
    int dx = 0;
    int dy = 0;
    int channel = 0;  // 0 red, 1 green, 2 blue
    BoundSide side = BoundSide::kAbove;
    std::int8_t constant = 0;  // the test holds where the plane byte is greater
};

// The tests for `pic`, most often holding in the frame (as sampled) first. Tests that can
// never hold (a range that reaches 0 or 255 on that side) or never held in the sample are
// left out: fewer tests only make the bound weaker, never wrong.
std::vector<BoundTest> ChooseBoundTests(const PicTemplate& pic, const ColorSample& sample, Tolerance delta);

// Bytes every plane row has beyond the area, so that a vector load from the last position
// of a row stays inside the row.
constexpr int kBoundPadding = 64;

// The planes of one frame area, each made row by row when a search first reads the row:
// where the filter before them gives up most positions, most rows are never read, and
// building every plane whole cost a search that allows fewer mismatches (so gives up more)
// as much as one that allows many. Pixel plane (channel, side) starts at
// pixelPlane(channel, side); pair planes likewise. Both live in one buffer, so that one
// base address and byte offsets reach every plane.
class BoundPlanes {
public:
    // Starts over for the area of `planes`, from which the planes are made: nothing built yet.
    void Reset(FramePlanes& planes);
    // Adds the pixel and the pair plane of (channel, side) to those that Build makes.
    void Need(int channel, BoundSide side);
    // Makes rows [top, bottom) (relative to the area, clipped to it) of every plane needed,
    // unless they are made: row y of a pixel plane and of a pair plane, which reads frame
    // rows y and y + 1. Rows are independent of each other, so any order will do.
    void Build(int top, int bottom);

    Rect area() const { return area_; }
    const std::int8_t* base() const { return bytes_.get(); }
    int stride() const { return stride_; }          // pixel planes: bytes from one row to the next
    int pairStride() const { return pairStride_; }  // pair planes: bytes from one row to the next
    int pairHalf() const { return pairHalf_; }      // pair planes: where the odd columns start in a row
    std::ptrdiff_t pixelPlane(int channel, BoundSide side) const {
        return static_cast<std::ptrdiff_t>(Index(channel, side)) * static_cast<std::ptrdiff_t>(pixelSize_);
    }
    std::ptrdiff_t pairPlane(int channel, BoundSide side) const {
        return static_cast<std::ptrdiff_t>(6 * pixelSize_ + Index(channel, side) * pairSize_);
    }

private:
    static std::size_t Index(int channel, BoundSide side) {
        return static_cast<std::size_t>(channel * 2 + static_cast<int>(side));
    }
    FramePlanes* planes_ = nullptr;
    Rect area_;
    int stride_ = 0, pairStride_ = 0, pairHalf_ = 0;
    std::size_t pixelSize_ = 0, pairSize_ = 0, capacity_ = 0;
    // Not value-initialised: pages of planes a search never needs are never touched.
    std::unique_ptr<std::int8_t[]> bytes_;
    void BuildRow(std::size_t index, int y);
    unsigned needed_ = 0;               // bit per plane (Index)
    std::vector<std::uint8_t> rowMade_;  // per row: bit per plane made
    std::vector<std::uint8_t> work_;     // working memory for the pair planes
};

}  // namespace engine
