#include "reference_search.h"

#include <set>
#include <utility>

namespace engine {
namespace {

// Positions where the top-left corner may stand so that the picture fits in the area.
Rect CornerArea(const Image& frame, const PicTemplate& pic, Rect area) {
    Rect a = ClipRect(area, frame.width, frame.height);
    if (a.empty() || pic.image.empty()) return {};
    return CornerRect(a, pic.image.width, pic.image.height);
}

}  // namespace

bool ReferenceMatchesAt(const Image& frame, const PicTemplate& pic, int x, int y, Tolerance delta, double sim) {
    const int required = RequiredMatches(pic.opaque, sim);
    int good = 0, bad = 0;
    for (int ty = 0; ty < pic.image.height; ++ty)
        for (int tx = 0; tx < pic.image.width; ++tx) {
            if (!pic.counts(tx, ty)) continue;
            if (Within(frame.at(x + tx, y + ty), pic.image.at(tx, ty), delta))
                ++good;
            else if (++bad > pic.opaque - required)
                return false;  // the pixels left cannot make up the count any more
        }
    return good >= required;
}

std::optional<PicMatch> ReferenceFindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                              const SearchOptions& options) {
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        std::optional<PicMatch> found;
        Rect corners = CornerArea(frame, *pics[i], options.area);
        if (corners.empty()) continue;
        ScanPositions(corners, options.dir, [&](int x, int y) {
            if (!ReferenceMatchesAt(frame, *pics[i], x, y, options.delta, options.sim)) return false;
            found = PicMatch{static_cast<int>(i), x, y};
            return true;
        });
        if (found) return found;
    }
    return std::nullopt;
}

std::vector<PicMatch> ReferenceFindAllPics(const Image& frame, std::span<const PicTemplate* const> pics,
                                           const SearchOptions& options) {
    std::vector<PicMatch> out;
    std::set<std::pair<int, int>> taken;
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i]) continue;
        Rect corners = CornerArea(frame, *pics[i], options.area);
        if (corners.empty()) continue;
        ScanPositions(corners, options.dir, [&](int x, int y) {
            if (ReferenceMatchesAt(frame, *pics[i], x, y, options.delta, options.sim) && taken.insert({x, y}).second)
                out.push_back({static_cast<int>(i), x, y});
            return false;
        });
    }
    return out;
}

std::optional<BestMatch> ReferenceFindBestPic(const Image& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect corners = CornerArea(frame, pic, options.area);
    if (corners.empty() || pic.opaque == 0) return std::nullopt;
    std::optional<BestMatch> best;
    ScanPositions(corners, options.dir, [&](int x, int y) {
        int matched = 0;
        for (int ty = 0; ty < pic.image.height; ++ty)
            for (int tx = 0; tx < pic.image.width; ++tx)
                matched += pic.counts(tx, ty) && Within(frame.at(x + tx, y + ty), pic.image.at(tx, ty), options.delta);
        if (!best || matched > best->matched) best = BestMatch{x, y, matched, pic.opaque};
        return false;
    });
    return best;
}

}  // namespace engine
