// Repeated searches of a screen that changes little: the program asks the same question
// about the same window ten times a second while it waits. The last frame and answer of
// each question are kept; a frame equal to the one the answer was found on gives that
// answer at once, and a frame that changed in places is searched only at the positions
// whose picture would overlap a changed pixel, the rest of the answer coming from last
// time. The answer is always FindFirstPic's on the new frame.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pic_search.h"

namespace engine {

// The parts of `now` that differ from `before` (same size), as rectangles: per band of
// rows, the columns from the first to the last changed pixel.
std::vector<Rect> ChangedParts(const Image& before, const Image& now);

class ProbeMemory {
public:
    enum class How { kSearched, kUnchanged, kChangedParts };

    // FindFirstPic(*frame, pics, options), from memory where it can. `source` says where
    // the frame was taken (its place in the window); questions about different places are
    // kept apart.
    std::optional<PicMatch> FindFirstPic(std::shared_ptr<const Image> frame, std::span<const PicTemplate* const> pics,
                                         const SearchOptions& options, Rect source = {});

    // How the last call was answered, and how much of the frame changed (in pixels of
    // the changed rectangles) when it was answered from changed parts.
    How lastHow() const { return lastHow_; }
    long long lastChangedPixels() const { return lastChanged_; }

private:
    // What a search found for one picture: nothing anywhere, or its first match.
    struct Known {
        bool found = false;
        int x = -1, y = -1;
    };
    struct Question {
        Rect source, area;
        Tolerance delta;
        double sim = 1.0;
        ScanDir dir = ScanDir::kDownRight;
        std::vector<PicTemplate> pics;  // copies: a reloaded file is a new question
        std::vector<bool> present;      // the list's null entries stay null
        std::shared_ptr<const Image> frame;  // the frame `known` holds for
        std::vector<std::optional<Known>> known;  // per picture, once searched
    };
    static bool Same(const Question& q, std::span<const PicTemplate* const> pics, const SearchOptions& options,
                     Rect source, const Image& frame);

    static constexpr std::size_t kMaxQuestions = 4;
    std::list<Question> questions_;  // most recent first
    How lastHow_ = How::kSearched;
    long long lastChanged_ = 0;
};

}  // namespace engine
