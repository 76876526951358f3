// The probe order of exact searches over smooth areas: the probes that give up the
// positions the first probes let through move to the front, the others keep their order.
// Whole searches over dark, smooth frames: pic_search_property_test.cpp.
#include "probe_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>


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

}  // namespace
