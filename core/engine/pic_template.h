// A template picture prepared for searching: its pixels and which of them count.
#pragma once

#include <optional>

#include "image.h"

namespace engine {

// When the four corners share one colour, that colour is transparent: those pixels are
// ignored. A template made only of that colour keeps all its pixels instead.
struct PicTemplate {
    Image image;
    std::optional<Pixel> transparent;
    int opaque = 0;  // pixels that count

    bool counts(int x, int y) const { return !transparent || image.at(x, y) != *transparent; }
};

PicTemplate PrepareTemplate(Image image);

}  // namespace engine
