#include "window_planes.h"

#include <algorithm>
#include <memory>

#include "engine_kernels.h"

namespace engine {
namespace {

// Plane j holds the greatest bytes where j is odd.
bool Greatest(int plane) { return plane % 2 == 1; }
int Flip(int plane) { return Greatest(plane) ? 0x80 : 0x7F; }

// The last few rows of one size of windows, plain, as the next size reads them: row y in
// slot y % slots, made in rising order from `made` on.
class RowRing {
public:
    RowRing(int width, int size, int slots)
        : size_(size), slots_(slots), columns_(WindowPlanes::ColumnsFor(width, size)),
          bytes_(static_cast<std::size_t>(slots) * 6 * static_cast<std::size_t>(size) * static_cast<std::size_t>(columns_)) {}
    int size() const { return size_; }
    std::uint8_t* Row(int y, int plane, int phase) {
        const std::size_t slot = static_cast<std::size_t>(y % slots_);
        return bytes_.data() + ((slot * 6 + static_cast<std::size_t>(plane)) * static_cast<std::size_t>(size_) +
                                static_cast<std::size_t>(phase)) *
                                   static_cast<std::size_t>(columns_);
    }
    int made = 0;  // the next row to make

private:
    int size_, slots_, columns_;
    std::vector<std::uint8_t> bytes_;
};

class Pyramid {
public:
    Pyramid(const FramePlanes& frame, std::span<WindowPlanes* const> kept, int top, int bottom)
        : frame_(frame), width_(frame.area.width()), height_(frame.area.height()), top_(top), bottom_(bottom),
          work_(static_cast<std::size_t>(width_) + 96) {
        const int largest = kept.back()->size;
        for (int size = 2; size <= largest; size *= 2) {
            // Size k reads rows y and y + k / 2 of the size below it.
            rings_.push_back(std::make_unique<RowRing>(width_, size, size < largest ? size + 1 : 1));
            rings_.back()->made = top;
            WindowPlanes* out = nullptr;
            for (WindowPlanes* w : kept)
                if (w->size == size) out = w;
            outs_.push_back(out);
        }
    }
    void Make() {
        for (int y = top_; y < bottom_; ++y) MakeUpTo(rings_.size() - 1, y);
    }

private:
    void MakeUpTo(std::size_t level, int y) {
        RowRing& ring = *rings_[level];
        for (; ring.made <= y; ++ring.made) {
            const int r = ring.made, half = ring.size() / 2;
            // Rows past the bottom edge take the last one, as columns do past the right edge:
            // it lies in the window, and the ones past the edge are cut off.
            const int low = std::min(r + half, height_ - 1);
            if (level > 0) MakeUpTo(level - 1, low);
            MakeRow(level, r, low);
        }
    }

    void MakeRow(std::size_t level, int y, int low) {
        RowRing& ring = *rings_[level];
        const int half = ring.size() / 2;
        const std::uint8_t* channels[3] = {frame_.red(), frame_.green(), frame_.blue()};
        for (int plane = 0; plane < 6; ++plane)
            // Each phase of the half size gives two: its even entries this phase, its odd
            // ones the phase `half` further.
            for (int phase = 0; phase < half; ++phase) {
                const std::uint8_t* upper;
                const std::uint8_t* lower;
                if (level == 0) {
                    const std::uint8_t* channel = channels[plane / 2];
                    upper = channel + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_.stride);
                    lower = channel + static_cast<std::size_t>(low) * static_cast<std::size_t>(frame_.stride);
                } else {
                    upper = rings_[level - 1]->Row(y, plane, phase);
                    lower = rings_[level - 1]->Row(low, plane, phase);
                }
                const int n = level == 0 ? width_ : WindowPlanes::WindowsOf(width_, half, phase);
                if (n == 0) continue;
                frame_.kernels->pairRow(upper, lower, n, Greatest(plane), 0, work_.data(),
                        reinterpret_cast<std::int8_t*>(ring.Row(y, plane, phase)),
                        reinterpret_cast<std::int8_t*>(ring.Row(y, plane, phase + half)));
            }
        WindowPlanes* out = outs_[level];
        if (!out || y < top_ || y >= bottom_) return;  // rows of another thread's share are only read
        for (int plane = 0; plane < 6; ++plane)
            for (int phase = 0; phase < ring.size(); ++phase)
                frame_.kernels->flipBytes(ring.Row(y, plane, phase), out->Row(plane, phase, y), out->Windows(phase), Flip(plane));
    }

    const FramePlanes& frame_;
    int width_, height_, top_, bottom_;
    std::vector<std::unique_ptr<RowRing>> rings_;  // sizes 2, 4, 8, ...
    std::vector<WindowPlanes*> outs_;               // the planes asked for, per size, or null
    std::vector<std::uint8_t> work_;
};

}  // namespace

void ResetWindowPlanes(Rect area, int size, WindowPlanes& w) {
    w.size = size;
    w.area = area;
    const int width = std::max(0, area.width()), height = std::max(0, area.height());
    w.columns = WindowPlanes::ColumnsFor(width, size);
    w.phaseBytes = static_cast<std::size_t>(w.columns) * static_cast<std::size_t>(height);
    w.planeBytes = w.phaseBytes * static_cast<std::size_t>(size);
    // Not cleared: every byte a kernel looks at is made, and the rest only feed lanes it drops.
    w.bytes.resize(6 * w.planeBytes);
}

void MakeWindowRows(const FramePlanes& frame, std::span<WindowPlanes* const> planes, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, frame.area.height());
    if (planes.empty() || top >= bottom || frame.area.width() <= 0) return;
    Pyramid(frame, planes, top, bottom).Make();
}

}  // namespace engine
