#pragma once
// A 32-bit top-down DIB section: a GDI bitmap whose pixels are read and written directly,
// one 0x00RRGGBB word a pixel (the top byte unused), rows without padding, all zero at first.
#include <windows.h>

#include <cstdint>

#include "scoped.h"

class Dib {
public:
    Dib(int width, int height);
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    bool IsValid() const { return bitmap_.Get() != nullptr; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Row(int y) const { return bits_ + static_cast<size_t>(y) * width_; }
    // 0x00RRGGBB, the same order as the screen's pixels, not a COLORREF.
    uint32_t Pixel(int x, int y) const { return Row(y)[x] & 0xFFFFFF; }

private:
    int width_;
    int height_;
    uint32_t* bits_ = nullptr;
    ScopedBitmap bitmap_;
};
