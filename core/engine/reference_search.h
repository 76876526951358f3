// The definition of a template match, written as plainly as possible: every position,
// every pixel. The fast search must agree with it on every input; tests and fuzzers check.
#pragma once

#include "best_match.h"
#include "pic_search.h"

namespace engine {

bool ReferenceMatchesAt(const Image& frame, const PicTemplate& pic, int x, int y, Tolerance delta,
                        double sim);
std::optional<PicMatch> ReferenceFindFirstPic(const Image& frame, std::span<const PicTemplate* const> pics,
                                              const SearchOptions& options);
std::vector<PicMatch> ReferenceFindAllPics(const Image& frame, std::span<const PicTemplate* const> pics,
                                           const SearchOptions& options);
std::optional<BestMatch> ReferenceFindBestPic(const Image& frame, const PicTemplate& pic, const SearchOptions& options);

}  // namespace engine
