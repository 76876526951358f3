// Colour search: direction decides which of several hits comes first; tolerance and
// similarity decide what is a hit.
#include "color_search.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(ColorSearch, DirectionPicksTheFirstHitInItsOrder) {
    Image frame(10, 8, 0x000000);
    frame.at(2, 1) = 0x112233;
    frame.at(7, 1) = 0x112233;
    frame.at(1, 6) = 0x112233;
    frame.at(8, 6) = 0x112233;
    const std::pair<int, int> expected[4] = {{2, 1}, {1, 6}, {7, 1}, {8, 6}};
    for (int dir = 0; dir < 4; ++dir) {
        auto hit = FindColor(frame, {0, 0, 10, 8}, {0x112233, {}}, 1.0, ScanDirFrom(dir));
        ASSERT_TRUE(hit) << dir;
        EXPECT_EQ(*hit, expected[dir]) << "dir " << dir;
    }
}

TEST(ColorSearch, ToleranceSimilarityAndArea) {
    Image frame(6, 4, 0x000000);
    frame.at(4, 2) = 0x405060;
    struct Case {
        const char* name;
        Rect area;
        ColorSpec spec;
        double sim;
        bool found;
    } cases[] = {
        {"exact", {0, 0, 6, 4}, {0x405060, {}}, 1.0, true},
        {"just_outside_tolerance", {0, 0, 6, 4}, {0x304060, {0x0F, 0x10, 0}}, 1.0, false},
        {"at_tolerance", {0, 0, 6, 4}, {0x304060, {0x10, 0x10, 0}}, 1.0, true},
        {"sim_widens", {0, 0, 6, 4}, {0x304060, {}}, 0.9, true},  // 26 more per channel
        {"area_excludes", {0, 0, 4, 4}, {0x405060, {}}, 1.0, false},
        {"area_clipped", {-10, -10, 100, 100}, {0x405060, {}}, 1.0, true},
        {"area_reversed", {6, 4, 0, 0}, {0x405060, {}}, 1.0, false},
        {"area_empty", {4, 2, 4, 3}, {0x405060, {}}, 1.0, false},
    };
    for (const Case& c : cases) {
        auto hit = FindColor(frame, c.area, c.spec, c.sim, ScanDir::kDownRight);
        EXPECT_EQ(hit.has_value(), c.found) << c.name;
        if (hit) {
            EXPECT_EQ(*hit, std::make_pair(4, 2)) << c.name;
        }
    }
}

}  // namespace
