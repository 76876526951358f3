// What the search benchmarks share: the template shapes of the first family, where each
// present template is cut from a 1600 x 900 frame, and the real pictures make_images.sh
// prepares (./x bench makes them).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "image.h"

namespace bench {

struct Shape {
    const char* name;
    int w, h;
};
inline constexpr Shape kShapes[] = {{"32x32", 32, 32}, {"64x64", 64, 64}, {"128x128", 128, 128}, {"120x40", 120, 40}};

// Where each shape's present template stands: along the bottom, right to left, late in scan order.
std::map<std::string, std::pair<int, int>> Places(int width, int height);

// A real picture that make_images.sh prepared, or nothing (said on stderr, as `program`).
std::optional<engine::Image> LoadPicture(const std::string& name, const char* program);

}  // namespace bench
