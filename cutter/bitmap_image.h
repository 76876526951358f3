#pragma once
// A picture read from a BMP file into a 32-bit top-down DIB section: what the cutter shows
// of the emulator's screen, and the pixels it compares.
#include <windows.h>

#include <cstdint>
#include <string>

#include "scoped.h"

class BitmapImage {
public:
    BitmapImage() = default;
    BitmapImage(BitmapImage&&) noexcept = default;
    BitmapImage& operator=(BitmapImage&&) noexcept = default;

    // Reads a BMP file as Windows decodes it; false (and empty) when it cannot.
    bool Load(const std::wstring& path);
    bool IsEmpty() const { return bits_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HBITMAP Bitmap() const { return bitmap_; }
    // 0x00RRGGBB.
    uint32_t Pixel(int x, int y) const { return bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF; }
    // Whether `part` holds exactly the pixels of this picture at (x, y), all of it inside.
    bool Contains(const BitmapImage& part, int x, int y) const;

private:
    ScopedBitmap bitmap_;
    const uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

