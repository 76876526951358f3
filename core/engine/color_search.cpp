#include "color_search.h"

namespace engine {

std::optional<std::pair<int, int>> FindColor(const Image& frame, Rect area, const ColorSpec& spec, double sim,
                                             ScanDir dir) {
    Rect a = ClipRect(area, frame.width, frame.height);
    if (a.empty()) return std::nullopt;
    const Tolerance t = WidenBySim(spec.tolerance, sim);
    std::optional<std::pair<int, int>> found;
    ScanPositions(a, dir, [&](int x, int y) {
        if (!Within(frame.at(x, y), spec.color, t)) return false;
        found = {x, y};
        return true;
    });
    return found;
}

}  // namespace engine
