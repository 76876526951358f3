#pragma once
// A top-down 32-bit DIB section of its own, selected into a memory DC: something to paint
// into and read back pixel by pixel (call GdiFlush after drawing, before reading).
#include <windows.h>

#include <cstring>

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<RGBQUAD*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Ok() const { return bits_ != nullptr; }
    RGBQUAD At(int x, int y) const { return bits_[static_cast<size_t>(y) * width_ + x]; }
    BYTE Alpha(int x, int y) const { return At(x, y).rgbReserved; }
    // Every pixel back to 0: fully transparent.
    void Clear() { memset(bits_, 0, static_cast<size_t>(width_) * height_ * sizeof(RGBQUAD)); }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    RGBQUAD* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};
