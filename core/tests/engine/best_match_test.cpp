// The best-match search against the plain definition (ReferenceFindBestPic): small frames of
// a few colours, where ties are everywhere; textured frames with cut-outs of which a known
// share was changed, or cut from another texture; transparent corners, every direction,
// areas that stick out of the frame, are reversed, empty or smaller than the picture; one
// thread and two: rows of the property test (engine_harness.h), run at every level the
// processor runs. Then the tie rule and the answers without a corner, where they are known.
#include "best_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "engine_harness.h"
#include "pic_search_testing.h"
#include "reference_search.h"

namespace {

using namespace engine;
using engine_tests::BestAgreesWithTheDefinition;
using engine_tests::Scenes;
using engine_tests::TwoThreadsAlways;

constexpr Tolerance kDelta{0x20, 0x30, 0x40};  // the program's "203040"

void SmallFramesOfFewColours() {
    Scenes scenes(20261215);
    TwoThreadsAlways twoThreads;
    SearchScratch scratch;
    const long long exactBefore = BestByExactSearchForTests();
    int answered = 0;
    for (int round = 0; round < 3000; ++round) {
        const Image frame = scenes.FewColours(scenes.Between(1, 60), scenes.Between(1, 40));
        Image t = scenes.FewColours(scenes.Between(1, 12), scenes.Between(1, 12));
        if (scenes.Between(0, 1)) {  // a cut-out of the frame, where it fits
            const int w = std::min(t.width, frame.width), h = std::min(t.height, frame.height);
            const int x = scenes.Between(0, frame.width - w), y = scenes.Between(0, frame.height - h);
            t = Crop(frame, {x, y, x + w, y + h});
        }
        if (scenes.Between(0, 2) == 0) scenes.ClearCorners(t);
        const PicTemplate pic = PrepareTemplate(std::move(t));
        const int spread = scenes.Between(0, 2) == 0 ? 0 : scenes.Between(0, 60);
        SearchOptions options{.area = scenes.Area(frame),
                              .delta = {scenes.Between(0, spread), scenes.Between(0, spread), scenes.Between(0, spread)},
                              .dir = ScanDirFrom(scenes.Between(0, 3)),
                              .threads = scenes.Between(1, 2),
                              .scratch = scenes.Between(0, 1) ? &scratch : nullptr};
        ASSERT_TRUE(BestAgreesWithTheDefinition(frame, pic, options)) << "round " << round;
        answered += ReferenceFindBestPic(frame, pic, options).has_value();
    }
    // Both outcomes, and both ways to the answer, must be common, or the comparison proves little.
    EXPECT_GT(answered, 1000);
    EXPECT_LT(answered, 2700);
    EXPECT_GT(BestByExactSearchForTests() - exactBefore, 100);
}

// Textured frames with one picture each: cut from the frame with `changed` of its pixels
// moved far beyond the tolerance, or cut from another texture.
struct TexturedCase {
    const char* name;
    int changedPercent;  // of the cut-out's pixels; -1: cut from another texture
    int least, most;     // the template's sides
};

void TexturedFrames(const TexturedCase& c) {
    // Frames of several bands of 8 rows and runs of groups of 4 and 8 corners, so that the
    // windows give groups up; the seed rarely matches every pixel here, so the scan answers.
    Scenes scenes(4242 + static_cast<unsigned>(c.changedPercent));
    TwoThreadsAlways twoThreads;
    const long long givenUpBefore = GroupsGivenUpForTests(), twoBefore = TwoThreadBestScansForTests();
    for (int round = 0; round < 16; ++round) {
        const Image frame = scenes.Textured(scenes.Between(100, 180), scenes.Between(60, 100), false);
        const int w = scenes.Between(c.least, c.most), h = scenes.Between(c.least, c.most);
        const int x0 = scenes.Between(0, frame.width - w), y0 = scenes.Between(0, frame.height - h);
        Image cut = Crop(c.changedPercent < 0 ? scenes.Textured(frame.width, frame.height, false) : frame, {x0, y0, x0 + w, y0 + h});
        std::vector<int> order(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(round)));
        const int changed = std::max(0, c.changedPercent) * w * h / 100;
        for (int i = 0; i < changed; ++i) cut.pixels[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] ^= 0x808080;
        if (round % 4 == 0) scenes.ClearCorners(cut);
        const PicTemplate pic = PrepareTemplate(std::move(cut));
        SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = kDelta,
                              .dir = ScanDirFrom(round % 4), .threads = 1 + round % 2};
        ASSERT_TRUE(BestAgreesWithTheDefinition(frame, pic, options)) << c.name << " round " << round;
        if (c.changedPercent >= 0 && !pic.transparent) {
            // The cut-out's own place matches every pixel left as it was.
            EXPECT_GE(FindBestPic(frame, pic, options)->matched, w * h - changed) << c.name << " round " << round;
        }
    }
    EXPECT_GT(GroupsGivenUpForTests() - givenUpBefore, 200) << c.name;
    // Half the rounds ask for two threads; a small picture may match in full somewhere and
    // then is found by the exact search.
    EXPECT_GE(TwoThreadBestScansForTests() - twoBefore, 4) << c.name;
}

void PicturesTooLargeForTheVectorCounters() {
    // More counted pixels than the planar kernels' counters hold: the window tests take the
    // first of them, the corners left are counted one by one.
    Scenes scenes(77);
    for (int round = 0; round < 3; ++round) {
        const Image frame = scenes.Textured(200, 190, false);
        Image cut = Crop(frame, {10, 5, 190, 185});
        for (Pixel& p : cut.pixels)
            if (scenes.Between(0, 9) == 0) p ^= 0x808080;
        const PicTemplate pic = PrepareTemplate(std::move(cut));
        ASSERT_GT(pic.opaque, kMaxPlanarProbes);
        const SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = kDelta,
                                    .dir = ScanDirFrom(round)};
        ASSERT_TRUE(BestAgreesWithTheDefinition(frame, pic, options)) << "round " << round;
    }
}

const bool kAdded = engine_tests::AddProperties({
    {"BestMatch_SmallFramesOfFewColours", SmallFramesOfFewColours},
    {"BestMatch_Textured_small_a_quarter_changed", [] { TexturedFrames({"small, a quarter changed", 25, 3, 12}); }},
    {"BestMatch_Textured_large_a_quarter_changed", [] { TexturedFrames({"large, a quarter changed", 25, 24, 48}); }},
    {"BestMatch_Textured_a_twentieth_changed", [] { TexturedFrames({"a twentieth changed", 5, 8, 30}); }},
    {"BestMatch_Textured_half_changed", [] { TexturedFrames({"half changed", 50, 8, 30}); }},
    {"BestMatch_Textured_from_another_texture", [] { TexturedFrames({"from another texture", -1, 6, 40}); }},
    {"BestMatch_PicturesTooLargeForTheVectorCounters", PicturesTooLargeForTheVectorCounters},
});

// A frame of one colour: every corner matches as many pixels, and the first in scan order wins.
struct TieCase {
    const char* name;
    ScanDir dir;
    bool oddPixel;  // one pixel of the picture far from the frame's colour: no corner matches all
    Rect area;
    int x, y;
    friend void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }
};

class BestMatchTies : public testing::TestWithParam<TieCase> {};

TEST_P(BestMatchTies, GoToTheFirstCornerInScanOrder) {
    const TieCase& c = GetParam();
    const Image frame(40, 30, 0x336699);
    Image t(5, 4, 0x336699);
    t.at(0, 0) = 0x336698;  // near enough to match, and the corners' colour is not transparent
    if (c.oddPixel) t.at(2, 1) = 0xCC0000;
    const PicTemplate pic = PrepareTemplate(std::move(t));
    const long long exactBefore = BestByExactSearchForTests();
    const SearchOptions options{.area = c.area, .delta = kDelta, .dir = c.dir};
    const std::optional<BestMatch> best = FindBestPic(frame, pic, options);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, (BestMatch{c.x, c.y, c.oddPixel ? 19 : 20, 20}));
    EXPECT_DOUBLE_EQ(best->share(), c.oddPixel ? 0.95 : 1.0);  // x87 keeps 19/20 in 80 bits on i686
    EXPECT_EQ(*best, ReferenceFindBestPic(frame, pic, options));
    // A picture that matches in full somewhere is found by the exact search, the other by the scan.
    EXPECT_EQ(BestByExactSearchForTests() - exactBefore, c.oddPixel ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BestMatchTies,
                         testing::Values(TieCase{"DownRight", ScanDir::kDownRight, true, {0, 0, 40, 30}, 0, 0},
                                         TieCase{"UpRight", ScanDir::kUpRight, true, {0, 0, 40, 30}, 0, 26},
                                         TieCase{"DownLeft", ScanDir::kDownLeft, true, {0, 0, 40, 30}, 35, 0},
                                         TieCase{"UpLeft", ScanDir::kUpLeft, true, {0, 0, 40, 30}, 35, 26},
                                         TieCase{"UpLeftInAnArea", ScanDir::kUpLeft, true, {3, 2, 20, 25}, 15, 21},
                                         TieCase{"DownLeftInAClippedArea", ScanDir::kDownLeft, true, {-5, -5, 20, 25}, 15, 0},
                                         TieCase{"DownRightAllMatch", ScanDir::kDownRight, false, {7, 9, 40, 30}, 7, 9},
                                         TieCase{"UpLeftAllMatch", ScanDir::kUpLeft, false, {0, 0, 40, 30}, 35, 26}),
                         [](const testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

TEST(BestMatch, NothingWhereNoCornerFitsOrNoPixelCounts) {
    const Image frame(30, 20, 0x102030);
    const PicTemplate pic = PrepareTemplate(Image(6, 5, 0x102030));
    const PicTemplate empty = PrepareTemplate(Image());
    const struct {
        const PicTemplate* pic;
        Rect area;
    } cases[] = {
        {&pic, {0, 0, 5, 20}},       // narrower than the picture
        {&pic, {10, 16, 30, 20}},    // lower than the picture
        {&pic, {28, 0, 40, 20}},     // clipped by the frame to less than the picture
        {&pic, {30, 20, 0, 0}},      // reversed
        {&pic, {40, 30, 50, 40}},    // outside the frame
        {&empty, {0, 0, 30, 20}},    // counts no pixel
    };
    for (const auto& c : cases) {
        const SearchOptions options{.area = c.area, .delta = kDelta};
        EXPECT_FALSE(FindBestPic(frame, *c.pic, options)) << c.area.left << "," << c.area.top;
        EXPECT_FALSE(ReferenceFindBestPic(frame, *c.pic, options)) << c.area.left << "," << c.area.top;
    }
}

}  // namespace
