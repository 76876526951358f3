// The group filter's range images and its filter at every level the processor runs, against
// the plain loops: random frames and areas, blocks anywhere in reach of a group, allowances
// from none to more than the blocks count.
#include "range_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine_harness.h"

namespace {

using namespace engine;

TEST(RangeFilter, EveryLevelBuildsAndFiltersLikeThePlainLoops) {
    engine_tests::Scenes scenes(31337);
    const EngineKernels& plain = KernelsFor(SimdLevel::kPlain);
    int checked = 0, passed = 0;
    for (int round = 0; round < 60; ++round) {
        const Image frame = round % 2 ? scenes.Textured(scenes.Between(8, 90), scenes.Between(8, 40), true)
                                      : scenes.Frame(scenes.Between(8, 90), scenes.Between(8, 40));
        const int l = scenes.Between(0, frame.width - 8), t = scenes.Between(0, frame.height - 8);
        const Rect area{l, t, scenes.Between(l + 8, frame.width), scenes.Between(t + 8, frame.height)};
        RangeImages expected;
        BuildRangeImages(frame, area, plain, expected);
        std::vector<RangeBlock> blocks(static_cast<std::size_t>(scenes.Between(1, 40)));
        int total = 0;
        for (RangeBlock& b : blocks) {
            b.offset = static_cast<std::ptrdiff_t>(scenes.Between(0, 3)) * expected.width + scenes.Between(0, 1);
            const Pixel p = expected.lo[static_cast<std::size_t>(scenes.Between(0, expected.width * 4 - 1))];
            b.lo = scenes.Jitter(p, 40);
            b.hi = MaxPixel(b.lo, scenes.Jitter(b.lo, 60)) | 0xFF000000u;
            b.lo = MinPixel(b.lo, scenes.Jitter(b.lo, 30));
            b.count = scenes.Between(1, 16);
            total += b.count;
        }
        const int maxMiss = scenes.Between(0, total);
        for (const EngineKernels* k : engine_tests::KernelTables()) {
            RangeImages got;
            BuildRangeImages(frame, area, *k, got);
            ASSERT_EQ(got.width, expected.width) << SimdName(k->level) << " round " << round;
            ASSERT_EQ(got.lo, expected.lo) << SimdName(k->level) << " round " << round;
            ASSERT_EQ(got.hi, expected.hi) << SimdName(k->level) << " round " << round;
            // Groups whose blocks and lanes all lie inside the images.
            const int lanes = k->range.lanes;
            for (int y = 0; y + 4 <= got.height; ++y)
                for (int g = 0; g + lanes + 1 <= got.width; g += lanes) {
                    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(y) * got.width + g;
                    const unsigned bits = k->range.filter(got.lo.data(), got.hi.data(), first, blocks.data(),
                                                          static_cast<int>(blocks.size()), maxMiss);
                    for (int lane = 0; lane < lanes; ++lane) {
                        const unsigned one = plain.range.filter(expected.lo.data(), expected.hi.data(), first + lane,
                                                                blocks.data(), static_cast<int>(blocks.size()), maxMiss);
                        ASSERT_EQ(bits >> lane & 1u, one)
                            << SimdName(k->level) << " round " << round << " group " << g + lane << " row " << y;
                        ++checked;
                        passed += one;
                    }
                    EXPECT_EQ(lanes < 32 ? bits >> lanes : 0u, 0u) << SimdName(k->level) << ": bits past the lanes";
                }
        }
    }
    // Both outcomes must be common, or the comparison proves little.
    EXPECT_GT(passed, checked / 10);
    EXPECT_LT(passed, checked * 9 / 10);
}

}  // namespace
