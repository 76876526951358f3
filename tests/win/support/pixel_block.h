#pragma once
// A block of a window's client area, read in one BitBlt from the window's own DC. Under
// Wine that is its copy of the window as last drawn, with no wait for the X display, which
// the screen DC shows only once Wine has flushed it.
#include <windows.h>

#include <algorithm>
#include <vector>

class PixelBlock {
public:
    // The client rectangle (x, y, width, height) of the window.
    PixelBlock(HWND hwnd, int x, int y, int width, int height);
    COLORREF At(int x, int y) const { return pixels_[y * width_ + x]; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The smallest rectangle holding every pixel for which `pick` is true; empty if none.
    template <typename Pick>
    RECT Bounds(Pick pick) const {
        RECT r{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pick(At(x, y))) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r.right ? r : RECT{};
    }

private:
    int width_, height_;
    std::vector<COLORREF> pixels_;
};
