// The texts and numbers a caller passes: delta and colour texts, similarity, directions.
#include "match_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace engine;

TEST(MatchRules, ColorSpecTexts) {
    struct Case {
        std::string text;
        bool ok;
        Pixel color;
        Tolerance tolerance;
    } cases[] = {
        {"203040", true, 0x203040, {}},
        {"a0B0c0", true, 0xA0B0C0, {}},
        {"FF0000-102030", true, 0xFF0000, {0x10, 0x20, 0x30}},
        {"", false, 0, {}},
        {"20304", false, 0, {}},
        {"2030400", false, 0, {}},
        {"20304G", false, 0, {}},
        {" 203040", false, 0, {}},
        {"FF0000-", false, 0, {}},
        {"FF0000-10203", false, 0, {}},
        {"FF0000+102030", false, 0, {}},
        {"FF0000-102030-", false, 0, {}},
    };
    for (const Case& c : cases) {
        std::optional<ColorSpec> spec = ParseColorSpec(c.text);
        ASSERT_EQ(spec.has_value(), c.ok) << '"' << c.text << '"';
        if (!c.ok) continue;
        EXPECT_EQ(spec->color, c.color) << c.text;
        EXPECT_EQ(spec->tolerance.r, c.tolerance.r) << c.text;
        EXPECT_EQ(spec->tolerance.g, c.tolerance.g) << c.text;
        EXPECT_EQ(spec->tolerance.b, c.tolerance.b) << c.text;
    }
    EXPECT_FALSE(ParseDelta("203040-000000"));
    EXPECT_EQ(FormatHexColor(0x0A0B0C), "0A0B0C");
}

TEST(MatchRules, RequiredMatchesRoundsUpAndClamps) {
    struct Case {
        int opaque;
        double sim;
        int required;
    } cases[] = {
        {10, 0.8, 8}, {10, 0.81, 9}, {1024, 0.8, 820}, {3, 1.0, 3}, {3, 2.0, 3},  {3, 0.0, 1},
        {3, -5, 1},   {100, 0.1, 10}, {100, 0.05, 10}, {1, 0.1, 1}, {0, 0.8, 0}, {7, NAN, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(RequiredMatches(c.opaque, c.sim), c.required) << c.opaque << " " << c.sim;
}

TEST(MatchRules, ColourSimilarityWidensEachChannel) {
    struct Case {
        Tolerance base;
        double sim;
        Tolerance widened;
    } cases[] = {
        {{0, 0, 0}, 1.0, {0, 0, 0}},        {{0, 0, 0}, 0.8, {51, 51, 51}},
        {{10, 20, 250}, 0.9, {35, 45, 255}}, {{0, 0, 0}, 0.0, {230, 230, 230}},
    };
    for (const Case& c : cases) {
        Tolerance t = WidenBySim(c.base, c.sim);
        EXPECT_EQ(t.r, c.widened.r) << c.sim;
        EXPECT_EQ(t.g, c.widened.g) << c.sim;
        EXPECT_EQ(t.b, c.widened.b) << c.sim;
    }
}

TEST(MatchRules, WithinIsInclusivePerChannel) {
    const Tolerance t{0x20, 0x30, 0x40};
    EXPECT_TRUE(Within(0x808080, 0xA0B0C0, t));
    EXPECT_TRUE(Within(0xA0B0C0, 0x808080, t));
    EXPECT_FALSE(Within(0x808080, 0xA1B0C0, t));
    EXPECT_FALSE(Within(0x808080, 0xA0B1C0, t));
    EXPECT_FALSE(Within(0x808080, 0xA0B0C1, t));
}

TEST(MatchRules, ScanOrdersVisitCornersFirst) {
    const Rect area{2, 5, 4, 7};  // x 2..3, y 5..6
    const std::pair<int, int> expected[4][4] = {
        {{2, 5}, {3, 5}, {2, 6}, {3, 6}},
        {{2, 6}, {3, 6}, {2, 5}, {3, 5}},
        {{3, 5}, {2, 5}, {3, 6}, {2, 6}},
        {{3, 6}, {2, 6}, {3, 5}, {2, 5}},
    };
    for (int dir = 0; dir < 4; ++dir) {
        std::vector<std::pair<int, int>> seen;
        ScanPositions(area, ScanDirFrom(dir), [&](int x, int y) {
            seen.push_back({x, y});
            return false;
        });
        EXPECT_EQ(seen, std::vector(std::begin(expected[dir]), std::end(expected[dir]))) << "dir " << dir;
    }
    EXPECT_EQ(ScanDirFrom(7), ScanDir::kDownRight);
}

}  // namespace
