#include "probe_memory.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr int kBandRows = 16;

bool SameImage(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Where the top-left corner of `pic` may stand in the options' area of `frame`.
Rect CornersOf(const Image& frame, const PicTemplate& pic, const SearchOptions& options) {
    const Rect a = ClipRect(options.area, frame.width, frame.height);
    if (a.empty() || pic.image.empty() || pic.image.width > a.width() || pic.image.height > a.height()) return {};
    return CornerRect(a, pic.image.width, pic.image.height);
}

bool Inside(const std::vector<Rect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(),
                       [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

}  // namespace

std::vector<Rect> ChangedParts(const Image& before, const Image& now) {
    std::vector<Rect> parts;
    const std::size_t rowBytes = static_cast<std::size_t>(now.width) * sizeof(Pixel);
    for (int top = 0; top < now.height; top += kBandRows) {
        Rect part{now.width, now.height, 0, 0};
        for (int y = top; y < std::min(now.height, top + kBandRows); ++y) {
            const Pixel* a = before.row(y);
            const Pixel* b = now.row(y);
            if (std::memcmp(a, b, rowBytes) == 0) continue;
            int first = 0, last = now.width - 1;
            while (a[first] == b[first]) ++first;
            while (a[last] == b[last]) --last;
            part = {std::min(part.left, first), std::min(part.top, y), std::max(part.right, last + 1), y + 1};
        }
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

bool ProbeMemory::Same(const Question& q, std::span<const PicTemplate* const> pics, const SearchOptions& options,
                       Rect source, const Image& frame) {
    const auto sameRect = [](Rect a, Rect b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (!sameRect(q.source, source) || !sameRect(q.area, options.area) || q.delta.r != options.delta.r ||
        q.delta.g != options.delta.g || q.delta.b != options.delta.b || q.sim != options.sim || q.dir != options.dir ||
        q.frame->width != frame.width || q.frame->height != frame.height || q.pics.size() != pics.size())
        return false;
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (q.present[i] != (pics[i] != nullptr)) return false;
        if (pics[i] && (!SameImage(q.pics[i].image, pics[i]->image) || q.pics[i].transparent != pics[i]->transparent))
            return false;
    }
    return true;
}

std::optional<PicMatch> ProbeMemory::FindFirstPic(std::shared_ptr<const Image> frame,
                                                  std::span<const PicTemplate* const> pics, const SearchOptions& options,
                                                  Rect source) {
    lastHow_ = How::kSearched;
    lastChanged_ = 0;
    if (!frame) return std::nullopt;
    auto q = std::find_if(questions_.begin(), questions_.end(),
                          [&](const Question& known) { return Same(known, pics, options, source, *frame); });
    std::vector<Rect> changed;
    if (q == questions_.end()) {
        Question fresh;
        fresh.source = source;
        fresh.area = options.area;
        fresh.delta = options.delta;
        fresh.sim = options.sim;
        fresh.dir = options.dir;
        for (const PicTemplate* p : pics) {
            fresh.pics.push_back(p ? *p : PicTemplate{});
            fresh.present.push_back(p != nullptr);
        }
        fresh.known.resize(pics.size());
        fresh.frame = frame;
        questions_.push_front(std::move(fresh));
        if (questions_.size() > kMaxQuestions) questions_.pop_back();
        q = questions_.begin();
    } else {
        questions_.splice(questions_.begin(), questions_, q);
        q = questions_.begin();
        if (q->frame != frame) changed = ChangedParts(*q->frame, *frame);
        lastHow_ = changed.empty() ? How::kUnchanged : How::kChangedParts;
        for (const Rect& r : changed) lastChanged_ += static_cast<long long>(r.width()) * r.height();
    }

    std::optional<PicMatch> answer;
    for (std::size_t i = 0; i < pics.size() && !answer; ++i) {
        if (!pics[i]) continue;
        const PicTemplate& pic = *pics[i];
        std::optional<Known>& known = q->known[i];
        if (known && !changed.empty()) {
            // The corners whose picture overlaps a changed pixel; the others keep last
            // time's outcome. Before last time's first match they all failed.
            const int w = pic.image.width, h = pic.image.height;
            std::vector<Rect> touched;
            for (const Rect& c : changed) touched.push_back({c.left - w + 1, c.top - h + 1, c.right, c.bottom});
            const Known before = *known;
            std::optional<std::pair<int, int>> until;
            if (before.found) until = std::pair{before.x, before.y};
            Known now;
            if (auto hit = FindFirstAmong(*frame, pic, options, touched, until)) {
                now = {true, hit->first, hit->second};
            } else if (!before.found || !Inside(touched, before.x, before.y)) {
                now = before;
            } else {
                // Last time's match changed: everything from it on is unknown.
                const Rect all = CornersOf(*frame, pic, options);
                const int px = before.x, py = before.y;
                Rect rest = ColumnsLeft(options.dir) ? Rect{all.left, py, px + 1, py + 1} : Rect{px, py, all.right, py + 1};
                Rect later = RowsUp(options.dir) ? Rect{all.left, all.top, all.right, py}
                                                 : Rect{all.left, py + 1, all.right, all.bottom};
                const Rect after[] = {rest, later};
                if (auto next = FindFirstAmong(*frame, pic, options, after)) now = {true, next->first, next->second};
            }
            known = now;
        } else if (!known) {
            const PicTemplate* one[] = {&pic};
            std::optional<PicMatch> m = engine::FindFirstPic(*frame, one, options);
            known = m ? Known{true, m->x, m->y} : Known{};
        }
        if (known->found) {
            answer = PicMatch{static_cast<int>(i), known->x, known->y};
            // Pictures after this one were not looked at on this frame.
            for (std::size_t j = i + 1; j < pics.size(); ++j) q->known[j].reset();
        }
    }
    q->frame = std::move(frame);
    return answer;
}

}  // namespace engine
