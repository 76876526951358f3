// The probe order of exact searches over smooth areas: the probes that give up the
// positions the first probes let through move to the front, the others keep their order;
// and searches over dark, smooth frames answer as the definition does.
#include "probe_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pic_search.h"
#include "pic_search_testing.h"
#include "reference_search.h"

namespace {

using namespace engine;

constexpr Tolerance kDelta{0x20, 0x30, 0x40};  // the program's "203040"
constexpr int kWidth = 300, kHeight = 200, kSide = 16;

Pixel Grey(int v) { return MakePixel(v, v, v); }

// A frame whose left part (x < split) is one grey and the rest another, with a little noise.
Image TwoGreys(int left, int right, int split) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    Image im(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) im.at(x, y) = Grey(std::clamp((x < split ? left : right) + noise(rng), 0, 255));
    return im;
}

// 40 probes spread over a 16 x 16 template in rows kWidth apart, all of one grey but those
// given other colours.
std::vector<Probe> Probes(int grey, const std::vector<std::pair<int, Pixel>>& others) {
    std::vector<Probe> probes;
    for (int i = 0; i < 40; ++i) probes.push_back({(i / 8 * 3) * kWidth + (i % 8 * 2), Grey(grey)});
    for (const auto& [index, color] : others) probes[static_cast<std::size_t>(index)].color = color;
    return probes;
}

TEST(ProbeOrder, ProbesThatGiveUpThePositionsTheFirstOnesLetThroughComeFirst) {
    struct Case {
        const char* name;
        Image frame;
        std::vector<Probe> probes;
        std::vector<int> front;  // the probes expected first, in any order; none: unchanged
    };
    // Greys 0x14 and 0x30 both lie within the tolerance of 0x20; 0x50 only of 0x30 (red
    // differs by 0x3C from 0x14), black only of 0x14.
    const Case cases[] = {
        {"a flat dark frame that only one probe tells apart", TwoGreys(0x14, 0x14, kWidth),
         Probes(0x14, {{30, Grey(0xC8)}}), {30}},
        {"two greys, each told apart by another probe", TwoGreys(0x14, 0x30, kWidth / 2),
         Probes(0x20, {{25, Grey(0x50)}, {33, Grey(0x00)}}), {25, 33}},
        {"a bright frame that the first probes give up already", TwoGreys(0xC8, 0xC8, kWidth),
         Probes(0x14, {{30, Grey(0xC8)}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Probe> probes = c.probes;
        const bool changed = FrontLoadForHardPositions(probes, kWidth, c.frame,
                                                       {0, 0, kWidth - kSide + 1, kHeight - kSide + 1}, kDelta);
        EXPECT_EQ(changed, !c.front.empty());
        ASSERT_EQ(probes.size(), c.probes.size());
        // The moved probes first, then all the others in their old order.
        std::vector<std::ptrdiff_t> expected, front, actual;
        for (int i : c.front) front.push_back(c.probes[static_cast<std::size_t>(i)].offset);
        for (const Probe& p : probes) actual.push_back(p.offset);
        std::vector<std::ptrdiff_t> actualFront(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(front.size()));
        std::sort(front.begin(), front.end());
        std::sort(actualFront.begin(), actualFront.end());
        EXPECT_EQ(actualFront, front);
        for (const Probe& p : c.probes)
            if (std::find(front.begin(), front.end(), p.offset) == front.end()) expected.push_back(p.offset);
        EXPECT_EQ(std::vector<std::ptrdiff_t>(actual.begin() + static_cast<std::ptrdiff_t>(front.size()), actual.end()),
                  expected);
        for (const Probe& p : probes) {  // each probe keeps its colour
            auto old = std::find_if(c.probes.begin(), c.probes.end(), [&](const Probe& q) { return q.offset == p.offset; });
            ASSERT_NE(old, c.probes.end());
            EXPECT_EQ(old->color, p.color);
        }
    }
}

TEST(ProbeOrder, ExactSearchesOverDarkSmoothFramesAnswerAsTheDefinition) {
    // Frames with a smooth dark area on the left, flecked with the grey that fills the rest;
    // templates cut from the dark area of the frame (present) or of another such frame
    // (absent). The dark pixels are the rarer colour and come first, so every position in
    // the dark area holds at the first probes; the grey flecks give them up.
    std::mt19937 rng(2026);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto flecked = [&](int w, int h, int split) {
        Image im(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int n = between(-2, 2);
                im.at(x, y) = x >= split || between(0, 24) == 0 ? Grey(0x50 + n) : MakePixel(0x18 + n, 0x18, 0x30 + n);
            }
        return im;
    };
    const long long before = FrontLoadedPlansForTests();
    int found = 0, searches = 0;
    for (int round = 0; round < 60; ++round) {
        const int width = between(180, 280), height = between(130, 180), split = width * between(30, 60) / 100;
        Image frame = flecked(width, height, split);
        Image other = flecked(width, height, split);
        const int w = between(6, 24), h = between(6, 24);
        const int x0 = between(0, split - w), y0 = between(0, frame.height - h);
        Image cut = Crop(between(0, 2) == 0 ? other : frame, {x0, y0, x0 + w, y0 + h});
        PicTemplate pic = PrepareTemplate(std::move(cut));
        const PicTemplate* pics[] = {&pic};
        SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = kDelta, .sim = 1.0,
                              .dir = ScanDirFrom(between(0, 3)), .threads = between(1, 2)};
        std::optional<PicMatch> expected = ReferenceFindFirstPic(frame, pics, options);
        std::optional<PicMatch> actual = FindFirstPic(frame, pics, options);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << "round " << round;
        if (expected) {
            EXPECT_EQ(actual->x, expected->x) << "round " << round;
            EXPECT_EQ(actual->y, expected->y) << "round " << round;
        }
        ASSERT_EQ(FindAllPics(frame, pics, options), ReferenceFindAllPics(frame, pics, options)) << "round " << round;
        found += expected.has_value();
        ++searches;
    }
    EXPECT_GT(FrontLoadedPlansForTests() - before, searches / 2) << "searches in a new order";
    EXPECT_GT(found, searches / 10);
    EXPECT_LT(found, searches * 9 / 10);
}

}  // namespace
