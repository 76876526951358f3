// Repeated searches on frames that change between calls, as the program's probe makes
// them: every answer from memory must equal the plain search on the new frame. The
// changes repaint random rectangles, paste the picture in (so matches appear earlier or
// later than last time) and wipe out the last match; some frames come back unchanged.
#include "probe_memory.h"

#include <gtest/gtest.h>

#include <random>

#include "reference_search.h"

namespace {

using namespace engine;

std::string Describe(const std::optional<PicMatch>& m) {
    return m ? std::to_string(m->index) + "|" + std::to_string(m->x) + "|" + std::to_string(m->y) : "none";
}

class Changes {
public:
    explicit Changes(unsigned seed) : rng_(seed) {}
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Pixel Near(Pixel p) {
        auto j = [&](int c) { return std::clamp(c + Between(-30, 30), 0, 255); };
        return MakePixel(j(Red(p)), j(Green(p)), j(Blue(p)));
    }
    Image Frame(int w, int h) {
        const Pixel a = static_cast<Pixel>(Between(0, 0xFFFFFF)), b = static_cast<Pixel>(Between(0, 0xFFFFFF));
        Image im(w, h);
        for (Pixel& p : im.pixels) p = Near(Between(0, 1) ? a : b);
        return im;
    }
    void Paste(Image& frame, const Image& pic) {
        const int x = Between(0, frame.width - pic.width), y = Between(0, frame.height - pic.height);
        for (int j = 0; j < pic.height; ++j)
            for (int i = 0; i < pic.width; ++i) frame.at(x + i, y + j) = pic.at(i, j);
    }
    void Repaint(Image& frame) {
        const int w = Between(1, 12), h = Between(1, 8);
        const int x = Between(0, frame.width - w), y = Between(0, frame.height - h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) frame.at(x + i, y + j) = Near(frame.at(Between(0, frame.width - 1), Between(0, frame.height - 1)));
    }

private:
    std::mt19937 rng_;
};

TEST(ProbeMemory, AnswersLikeTheDefinitionOnChangingFrames) {
    Changes c(1312);
    int unchanged = 0, parts = 0, found = 0, steps = 0;
    for (int run = 0; run < 150; ++run) {
        Image frame = c.Frame(c.Between(20, 70), c.Between(12, 40));
        std::vector<PicTemplate> owned;
        for (int n = c.Between(1, 3); n > 0; --n) {
            const int w = c.Between(1, 9), h = c.Between(1, 9);
            const int x = c.Between(0, frame.width - w), y = c.Between(0, frame.height - h);
            owned.push_back(PrepareTemplate(Crop(frame, {x, y, x + w, y + h})));
        }
        std::vector<const PicTemplate*> pics;
        for (const PicTemplate& t : owned) pics.push_back(c.Between(0, 7) == 0 ? nullptr : &t);
        // Two questions about the same window, asked in turn, as two waits of a round do.
        SearchOptions questions[2];
        for (SearchOptions& o : questions) {
            const double sims[] = {1.0, 0.9, 0.8, 0.6};
            o.sim = sims[c.Between(0, 3)];
            o.delta = {c.Between(0, 40), c.Between(0, 40), c.Between(0, 40)};
            o.dir = ScanDirFrom(c.Between(0, 3));
            o.area = c.Between(0, 2) ? Rect{0, 0, frame.width, frame.height}
                                     : Rect{c.Between(0, 5), c.Between(0, 5), frame.width - c.Between(0, 5), frame.height};
        }
        ProbeMemory memory;
        auto current = std::make_shared<const Image>(frame);
        for (int step = 0; step < 14; ++step) {
            const SearchOptions& options = questions[step % 2 == 0 || step > 9 ? 0 : 1];
            const std::optional<PicMatch> expected = ReferenceFindFirstPic(*current, pics, options);
            ASSERT_EQ(Describe(memory.FindFirstPic(current, pics, options)), Describe(expected))
                << "run " << run << " step " << step;
            unchanged += memory.lastHow() == ProbeMemory::How::kUnchanged;
            parts += memory.lastHow() == ProbeMemory::How::kChangedParts;
            found += expected.has_value();
            ++steps;
            // The next frame: the same object, an equal copy, or changed in places.
            Image next = *current;
            switch (c.Between(0, 5)) {
                case 0: continue;
                case 1: break;
                case 2:
                    if (expected && pics[static_cast<std::size_t>(expected->index)]) {
                        const Image& pic = pics[static_cast<std::size_t>(expected->index)]->image;
                        for (int j = 0; j < pic.height; ++j)
                            for (int i = 0; i < pic.width; ++i) next.at(expected->x + i, expected->y + j) ^= 0x808080;
                    }
                    break;
                case 3: c.Paste(next, owned[static_cast<std::size_t>(c.Between(0, static_cast<int>(owned.size()) - 1))].image); break;
                default:
                    for (int n = c.Between(1, 4); n > 0; --n) c.Repaint(next);
            }
            current = std::make_shared<const Image>(std::move(next));
        }
    }
    // Every way of answering must occur often.
    EXPECT_GT(unchanged, steps / 10);
    EXPECT_GT(parts, steps / 4);
    EXPECT_GT(found, steps / 10);
    EXPECT_LT(found, steps * 9 / 10);
}

TEST(ProbeMemory, ChangedPartsCoverEveryChangedPixel) {
    Image before(50, 40, 0x102030), now = before;
    now.at(3, 2) = 1;
    now.at(44, 2) = 1;
    now.at(10, 39) = 1;
    std::vector<Rect> parts = ChangedParts(before, now);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(std::make_tuple(parts[0].left, parts[0].top, parts[0].right, parts[0].bottom), std::make_tuple(3, 2, 45, 3));
    EXPECT_EQ(std::make_tuple(parts[1].left, parts[1].top, parts[1].right, parts[1].bottom), std::make_tuple(10, 39, 11, 40));
    EXPECT_TRUE(ChangedParts(before, before).empty());
}

}  // namespace
