// The ordering policy's pieces: the scattered order visits every pixel once; the generator
// reaches every number below its bound and no other; front-loading moves to the front the
// probes that give up the positions the first probes let through, the others keeping their
// order, and leaves it where nothing is to gain or too few positions to sample; two probes
// come before the first look where the first holds in many runs; an exact scan learns
// which probe to try early, and where the probes learnt stand.
// Whole searches over dark, smooth frames: pic_search_property_test.cpp.
#include "probe_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(ProbeOrder, TheScatteredOrderVisitsEveryPixelOnce) {
    struct Size {
        int width, height;
    };
    // 7919 is prime; 7921 = 89 * 89, 7923 = 3 * 19 * 139 and 7925 = 5 * 5 * 317 are the
    // steps taken when the pixel count shares a factor with the ones before.
    const Size sizes[] = {{1, 1}, {3, 5}, {64, 48}, {128, 128}, {89, 89},
                          {7919, 1}, {1, 7919}, {7919, 89}, {7919, 267}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        std::vector<int> visits(static_cast<std::size_t>(s.width) * s.height, 0);
        long long calls = 0, outside = 0;
        ForEachScattered(s.width, s.height, [&](int x, int y) {
            ++calls;
            if (x < 0 || x >= s.width || y < 0 || y >= s.height) ++outside;
            else ++visits[static_cast<std::size_t>(y) * s.width + x];
        });
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(calls, static_cast<long long>(visits.size()));
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), static_cast<long>(visits.size()));
    }
}

TEST(ProbeOrder, TheScatteredOrderOfATemplateVisitsTheCountedPixelsOnce) {
    // Corners of one colour make that colour transparent: here a frame and a cross of it.
    Image im(23, 17);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            im.at(x, y) = x == 0 || y == 0 || x == im.width - 1 || y == im.height - 1 || x == 11 || y == 8
                              ? MakePixel(1, 2, 3)
                              : MakePixel(x * 10, y * 10, 200);
    const PicTemplate pic = PrepareTemplate(im);
    ASSERT_TRUE(pic.transparent.has_value());
    std::vector<int> visits(im.pixels.size(), 0);
    int calls = 0;
    ForEachCountedScattered(pic, [&](int x, int y) {
        ++calls;
        ++visits[static_cast<std::size_t>(y) * im.width + x];
    });
    EXPECT_EQ(calls, pic.opaque);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            EXPECT_EQ(visits[static_cast<std::size_t>(y) * im.width + x], pic.counts(x, y) ? 1 : 0) << x << "," << y;
}

TEST(ProbeOrder, TheGeneratorDrawsEveryNumberBelowItsBoundAndNoOther) {
    for (const int n : {1, 2, 3, 7, 100, 1000}) {
        SCOPED_TRACE(n);
        FixedSequence scaled(kCornerSampleSeed), remainder(0x9E3779B9u);
        std::vector<int> scaledSeen(static_cast<std::size_t>(n), 0), remainderSeen(scaledSeen);
        for (int i = 0; i < 40 * n; ++i) {
            const int a = scaled.Below(n), b = remainder.BelowByRemainder(n);
            ASSERT_TRUE(a >= 0 && a < n) << a;
            ASSERT_TRUE(b >= 0 && b < n) << b;
            ++scaledSeen[static_cast<std::size_t>(a)];
            ++remainderSeen[static_cast<std::size_t>(b)];
        }
        // Forty draws a number on average: none may be missed, none drawn most of the time.
        for (int k = 0; k < n; ++k) {
            EXPECT_GT(scaledSeen[static_cast<std::size_t>(k)], 0) << k;
            EXPECT_GT(remainderSeen[static_cast<std::size_t>(k)], 0) << k;
            if (n > 1) {
                EXPECT_LT(scaledSeen[static_cast<std::size_t>(k)], 30 * n) << k;
                EXPECT_LT(remainderSeen[static_cast<std::size_t>(k)], 30 * n) << k;
            }
        }
    }
}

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
        Rect corners{0, 0, kWidth - kSide + 1, kHeight - kSide + 1};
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
        {"a flat dark frame that no probe tells apart", TwoGreys(0x14, 0x14, kWidth), Probes(0x14, {}), {}},
        {"a flat dark frame searched in too small a part to sample", TwoGreys(0x14, 0x14, kWidth),
         Probes(0x14, {{30, Grey(0xC8)}}), {}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Probe> probes = c.probes;
        const bool changed = FrontLoadForHardPositions(probes, kWidth, c.frame, c.corners, kDelta);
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

TEST(ProbeOrder, TwoProbesComeBeforeTheFirstLookWhereTheFirstHoldsInATenthOfTheRunsOrMore) {
    struct Case {
        const char* name;
        Image frame;
        Pixel first;  // the first probe's colour, at the corner
        Rect corners;
        double leastShare, mostShare;
        int probes;
    };
    const Rect all{0, 0, kWidth - kSide + 1, kHeight - kSide + 1};
    const Case cases[] = {
        {"it holds everywhere", TwoGreys(0x14, 0x14, kWidth), Grey(0x14), all, 1.0, 1.0, 2},
        {"it holds nowhere", TwoGreys(0x14, 0x14, kWidth), Grey(0xC8), all, 0.0, 0.0, 1},
        {"it holds on the left half", TwoGreys(0x14, 0xC8, kWidth / 2), Grey(0x14), all, 0.4, 0.8, 2},
        {"it holds in a narrow strip", TwoGreys(0x14, 0xC8, 4), Grey(0x14), all, 0.0, 0.05, 1},
        {"too few corners to sample", TwoGreys(0x14, 0x14, kWidth), Grey(0x14), {0, 0, 100, 100}, 0.0, 0.0, 1},
    };
    constexpr int kLanes = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe first{0, c.first};
        const double share = FirstProbeRunShare(first, kWidth, c.frame, c.corners, kDelta, kLanes);
        EXPECT_GE(share, c.leastShare);
        EXPECT_LE(share, c.mostShare);
        EXPECT_EQ(ProbesBeforeFirstLook(first, kWidth, c.frame, c.corners, kDelta, kLanes), c.probes);
    }
}

// Probes at offsets 0 .. n-1 of one-row planes, each holding for the value 100 alone.
std::vector<PlanarProbe> ProbesFor100(int n) {
    std::vector<PlanarProbe> probes;
    const int lo[3] = {100, 100, 100}, hi[3] = {100, 100, 100};
    for (int i = 0; i < n; ++i) probes.push_back(ProbeBetween(i, lo, hi));
    return probes;
}

std::vector<int> Offsets(const ExactOrder& order) {
    std::vector<int> out;
    for (int i = 0; i < order.count(); ++i) out.push_back(order.data()[i].offset);
    return out;
}

std::vector<int> Identity(int n) {
    std::vector<int> out(static_cast<std::size_t>(n));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

// A position at 0 of planes that hold 100 everywhere but at `fails` (one channel each, in turn).
void LearnFrom(ExactOrder& order, int n, const std::vector<int>& fails) {
    std::vector<std::uint8_t> planes[3];
    for (auto& plane : planes) plane.assign(static_cast<std::size_t>(n), 100);
    for (std::size_t i = 0; i < fails.size(); ++i) planes[i % 3][static_cast<std::size_t>(fails[i])] = 99;
    order.Learn(planes[0].data(), planes[1].data(), planes[2].data(), 0);
}

TEST(ExactOrder, TheFirstProbeFailedAfterTheHardRunsOnesMovesUpAndTheFirstLearntStay) {
    static_assert(ExactOrder::kLearntAt == 2 && ExactOrder::kMostLearnt == 8 && ExactOrder::kHardAfter == 32);
    const int n = 48;
    const std::vector<PlanarProbe> probes = ProbesFor100(n);
    ExactOrder order(probes);
    struct Step {
        std::vector<int> fails;    // the probes the position fails
        std::vector<int> leading;  // the order's first twelve probes after it
    };
    const Step steps[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},            // holds every probe: nothing learnt
        {{45, 40}, {0, 1, 40, 2, 3, 4, 5, 6, 7, 8, 9, 10}},      // the first of the rest it fails
        {{5, 20}, {0, 1, 40, 2, 3, 4, 5, 6, 7, 8, 9, 10}},       // fails only probes a hard run held
        {{33}, {0, 1, 40, 33, 2, 3, 4, 5, 6, 7, 8, 9}},          // learnt after those before
        {{34}, {0, 1, 40, 33, 34, 2, 3, 4, 5, 6, 7, 8}},
        {{35}, {0, 1, 40, 33, 34, 35, 2, 3, 4, 5, 6, 7}},
        {{36}, {0, 1, 40, 33, 34, 35, 36, 2, 3, 4, 5, 6}},
        {{37}, {0, 1, 40, 33, 34, 35, 36, 37, 2, 3, 4, 5}},
        {{38}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 2, 3, 4}},
        {{39}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 39, 2, 3}},    // eight learnt
        {{47}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 47, 39, 2}},   // the last one gives way
        {{46, 23}, {0, 1, 40, 33, 34, 35, 36, 37, 38, 23, 47, 39}},  // pushed among the rest, 23 comes first
    };
    for (const Step& step : steps) {
        LearnFrom(order, n, step.fails);
        const std::vector<int> offsets = Offsets(order);
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 12), step.leading);
        std::vector<int> sorted = offsets;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, Identity(n)) << "the same probes, each once";
    }
}

TEST(ExactOrder, FewProbesAreNeverHard) {
    const std::vector<PlanarProbe> probes = ProbesFor100(ExactOrder::kHardAfter);
    ExactOrder order(probes);
    EXPECT_EQ(order.probesBeforeHard(), ExactOrder::kHardAfter);
    LearnFrom(order, ExactOrder::kHardAfter, {31});
    EXPECT_EQ(Offsets(order), Identity(ExactOrder::kHardAfter));
}

}  // namespace
