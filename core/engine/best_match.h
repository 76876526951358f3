// The best match of one picture: where the largest share of its counted pixels lies within
// the tolerance, for a wait that stalls ("best match 71.3 % at (812, 433), needs 80 %") and the
// template cutter's check. The same answer as the plain definition (ReferenceFindBestPic in
// reference_search.h), position and tie included; best_match.cpp says how it gets there fast.
#pragma once

#include <optional>

#include "image.h"
#include "pic_search.h"
#include "pic_template.h"

namespace engine {

struct BestMatch {
    int x = -1, y = -1;  // top-left corner in the frame
    int matched = 0;     // counted pixels within the tolerance there
    int counted = 0;     // the picture's counted pixels (PicTemplate::opaque)
    double share() const { return counted ? static_cast<double>(matched) / counted : 0.0; }
    friend bool operator==(const BestMatch&, const BestMatch&) = default;
};

// The corner inside options.area (the picture wholly inside the area clipped to the frame,
// exactly as FindFirstPic places it) with the most counted pixels within options.delta; ties
// go to the first corner in options.dir's scan order. options.sim is not used; options.threads
// and options.scratch as for FindFirstPic. Nothing when no corner fits or the picture counts
// no pixel.
std::optional<BestMatch> FindBestPic(const Image& frame, const PicTemplate& pic, const SearchOptions& options);

}  // namespace engine
