// Frame windows for groups of k x k top-left corners, for the best-match search
// (best_match.h). At the k x k corners of a group, the frame pixels under one template pixel
// all lie in one window of k x k frame pixels; where that window's colour range misses the
// pixel's tolerance range in some channel, the pixel mismatches at every corner of the group.
// One test then weighs a template pixel for k * k corners (window_kernels.h counts them).
//
// Six byte planes: channel by channel, the least byte of each window and the greatest. Each
// plane is split into k phases by column, x = k * i + phase, so that neighbouring groups are
// neighbouring bytes for any template column. Windows are cut at the area's edges. The bytes
// are flipped so that every test is "constant > plane byte" on signed bytes and the compare
// can read the plane itself: "least > hi" is "255 - hi > 255 - least", so the least is kept
// as 255 - v with its top bit flipped (v ^ 0x7F); "lo > greatest" keeps the greatest with its
// top bit flipped (v ^ 0x80).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "frame_planes.h"
#include "image.h"

namespace engine {

// Bytes every phase row has beyond its windows: the kernels read up to 31 bytes past the
// last lane they look at, and the making of the planes reads and writes as many.
constexpr int kWindowPadding = 32;

struct WindowPlanes {
    int size = 0;  // k, a power of two from 2
    Rect area;
    int columns = 0;             // bytes from one row of a phase to the next
    std::size_t phaseBytes = 0;  // one phase of one plane
    std::size_t planeBytes = 0;  // the k phases of one plane
    // Least red, greatest red, least green, greatest green, least blue, greatest blue.
    std::vector<std::int8_t> bytes;

    const std::int8_t* base() const { return bytes.data(); }
    std::int8_t* Row(int plane, int phase, int y) {
        return bytes.data() + static_cast<std::size_t>(plane) * planeBytes + static_cast<std::size_t>(phase) * phaseBytes +
               static_cast<std::size_t>(y) * static_cast<std::size_t>(columns);
    }
    // Entries per phase row: the windows, then padding.
    static int ColumnsFor(int width, int size) { return (width + size - 1) / size + kWindowPadding; }
    // The windows of one phase: those of x = k * i + phase inside the area.
    int Windows(int phase) const { return WindowsOf(area.width(), size, phase); }
    static int WindowsOf(int width, int size, int phase) { return phase < width ? (width - phase + size - 1) / size : 0; }
    // The window of the area's (k * group, y): group `group` of the corners' row y.
    std::ptrdiff_t At(int group, int y) const { return static_cast<std::ptrdiff_t>(y) * columns + group; }
    // From a group's window to the window under template pixel (dx, dy) at its corners.
    std::ptrdiff_t Offset(int dx, int dy) const {
        return static_cast<std::ptrdiff_t>(dx % size) * static_cast<std::ptrdiff_t>(phaseBytes) +
               static_cast<std::ptrdiff_t>(dy) * columns + dx / size;
    }
};

// Starts `into` over for windows of size x size over `area`, reusing its memory; no row is
// made yet.
void ResetWindowPlanes(Rect area, int size, WindowPlanes& into);

// Makes rows [top, bottom) (relative to the area) of each of `planes`, whose sizes rise, all
// over the area of `frame`, the area's byte planes, whose rows must all be made. A window of
// 2k x 2k is four of k x k, and its least byte the least of theirs: the windows of 2 x 2 are
// made from the frame's planes, each larger size from the one half its size, a few rows at a
// time, so that they are still in the cache when the next size reads them (sizes not asked
// for are made too, and dropped). Rows are independent of each other, so threads may make
// different rows at once.
void MakeWindowRows(const FramePlanes& frame, std::span<WindowPlanes* const> planes, int top, int bottom);

}  // namespace engine
