#include "image.h"

#include <algorithm>

namespace engine {

Rect ClipRect(Rect r, int width, int height) {
    if (r.right < r.left || r.bottom < r.top) return {};
    Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
    if (c.empty()) return {};
    return c;
}

Image Crop(const Image& image, Rect r) {
    Rect c = ClipRect(r, image.width, image.height);
    if (c.empty()) return {};
    Image out(c.width(), c.height());
    for (int y = 0; y < out.height; ++y) {
        const Pixel* src = image.row(c.top + y) + c.left;
        std::copy(src, src + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

}  // namespace engine
