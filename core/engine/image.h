// Pixel buffers shared by the BMP codec, the template search and the captured frames.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// One pixel as 0x00RRGGBB: the byte order of a 32-bit top-down DIB on little-endian
// machines, so a captured frame needs no conversion.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(int r, int g, int b) {
    return (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) |
           static_cast<Pixel>(b & 0xFF);
}
constexpr int Red(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int Green(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int Blue(Pixel p) { return static_cast<int>(p & 0xFF); }

// Rows top to bottom, no padding; the top byte of every pixel is zero.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Image() = default;
    Image(int w, int h, Pixel fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Half-open rectangle: left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// The part of `r` inside a width x height image; reversed rectangles come out empty.
Rect ClipRect(Rect r, int width, int height);

// Where the top-left corner of a width x height template may stand for the template to lie
// wholly inside `area`; empty when it does not fit.
inline Rect CornerRect(Rect area, int width, int height) {
    return {area.left, area.top, area.right - width + 1, area.bottom - height + 1};
}

// A copy of the part of `image` inside `r` (clipped); empty when nothing is left.
Image Crop(const Image& image, Rect r);

}  // namespace engine
