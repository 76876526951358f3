// The fast template search against the plain definition, on many small random frames and
// templates: cut-outs with noise, transparent corners, every direction, several pictures,
// rectangles that stick out, are reversed or empty; textured screens, dark frames, whole
// blocks and single channels wrong right at the allowance. Each is a row of the property
// test (engine_harness.h), run at every instruction set the processor runs.
#include "pic_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine_harness.h"
#include "pic_search_testing.h"
#include "reference_search.h"

namespace {

using namespace engine;
using engine_tests::AgreesWithTheDefinition;
using engine_tests::Describe;
using engine_tests::Scenes;

void RandomScenes() {
    Scenes scenes(20240611);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        Image frame = scenes.Frame(scenes.Between(1, 40), scenes.Between(1, 24));
        std::vector<PicTemplate> owned;
        for (int i = scenes.Between(1, 3); i > 0; --i) owned.push_back(scenes.Template(frame));
        std::vector<const PicTemplate*> pics;
        for (const PicTemplate& t : owned) pics.push_back(scenes.Between(0, 9) == 0 ? nullptr : &t);
        SearchOptions options = scenes.Options(frame);
        ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round;
    }
    // The generator must produce both outcomes often, or the comparison proves little.
    EXPECT_GT(found, 300);
    EXPECT_LT(found, 2700);
}

void TwoThreads() {
    // The component searches on two threads once a search is large; here the threshold is
    // lowered so that every search of these frames splits its rows, and the count of
    // two-thread scans shows that they did.
    const long long previous = SetThreadThresholdForTests(0);
    const long long before = TwoThreadScansForTests();
    Scenes scenes(7);
    int found = 0, searches = 0;
    for (int round = 0; round < 40; ++round) {
        Image frame = scenes.Frame(scenes.Between(60, 140), scenes.Between(20, 70));
        std::vector<PicTemplate> owned;
        for (int i = scenes.Between(1, 3); i > 0; --i) owned.push_back(scenes.Template(frame));
        std::vector<const PicTemplate*> pics;
        for (const PicTemplate& t : owned) pics.push_back(&t);
        for (int dir = 0; dir < 4; ++dir) {
            SearchOptions options = scenes.Options(frame);
            options.dir = ScanDirFrom(dir);
            options.threads = 2;
            ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round << " dir " << dir;
            ++searches;
        }
    }
    SetThreadThresholdForTests(previous);
    EXPECT_GT(TwoThreadScansForTests() - before, searches);  // FindFirstPic and FindAllPics both split
    EXPECT_GT(found, searches / 10);
    EXPECT_LT(found, searches * 9 / 10);
}

void WholeBlocksWrongRightAtTheAllowedCount() {
    // Cut-outs with whole 4 x 4 blocks recoloured far away, searched with a similarity
    // that allows exactly that many mismatches, one fewer or one more: the filter that
    // counts whole blocks as certain mismatches must neither over- nor under-count.
    Scenes scenes(99);
    int found = 0;
    for (int round = 0; round < 1500; ++round) {
        Image frame = scenes.Frame(scenes.Between(16, 48), scenes.Between(16, 32));
        int w = scenes.Between(4, 16), h = scenes.Between(4, 16);
        int x0 = scenes.Between(0, frame.width - w), y0 = scenes.Between(0, frame.height - h);
        Image cut = Crop(frame, {x0, y0, x0 + w, y0 + h});
        int wrong = 0;
        for (int by = 0; by + 4 <= h; by += 4)
            for (int bx = 0; bx + 4 <= w; bx += 4) {
                if (scenes.Between(0, 2) != 0) continue;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x) cut.at(x, y) ^= 0x808080;
                wrong += 16;
            }
        PicTemplate pic = PrepareTemplate(std::move(cut));
        const PicTemplate* pics[] = {&pic};
        const int n = pic.opaque;
        const double sims[] = {(n - wrong) / static_cast<double>(n), (n - wrong + 1) / static_cast<double>(n),
                               (n - wrong - 1) / static_cast<double>(n)};
        SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = {0x20, 0x30, 0x40},
                              .sim = sims[scenes.Between(0, 2)], .dir = ScanDirFrom(scenes.Between(0, 3))};
        ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round;
    }
    EXPECT_GT(found, 300);
    EXPECT_LT(found, 1400);
}

void TexturedScreens() {
    // Frames large enough for the bound tests on 2 x 2 groups and single positions and the
    // sampled group filter; cut-outs with noise (present) or from another texture
    // (absent), similarity from 0.6 to 0.98, one and two threads.
    Scenes scenes(4321);
    const long long runsBefore = BoundRunsForTests();
    const long long previous = SetThreadThresholdForTests(0);
    int found = 0, searches = 0;
    for (int round = 0; round < 50; ++round) {
        Image frame = scenes.Textured(scenes.Between(40, 110), scenes.Between(24, 70), true);
        Image other = scenes.Textured(frame.width, frame.height, true);
        const int w = scenes.Between(4, 22), h = scenes.Between(4, 18);
        Image cut = scenes.CutOfEither(frame, other, w, h, 4);
        for (Pixel& p : cut.pixels)
            if (scenes.Between(0, 9) == 0) p ^= 0x404040;
        PicTemplate pic = PrepareTemplate(std::move(cut));
        const PicTemplate* pics[] = {&pic};
        for (double sim : {0.6, 0.8, 0.9, 0.98}) {
            SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = {0x20, 0x30, 0x40}, .sim = sim,
                                  .dir = ScanDirFrom(scenes.Between(0, 3)), .threads = scenes.Between(1, 2)};
            ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round << " sim " << sim;
            ++searches;
        }
    }
    SetThreadThresholdForTests(previous);
    EXPECT_GT(BoundRunsForTests() - runsBefore, 1000);
    EXPECT_GT(found, searches / 10);
    EXPECT_LT(found, searches * 9 / 10);
}

void ExactSearchesOverDarkFrames() {
    // Exact searches where a probe holds at most positions of a large area, so many runs hold
    // the first probes and are finished by the rest, and the scan learns from them. Templates
    // cut from the frame (present) or from another such frame (absent).
    struct DarkCase {
        const char* name;
        bool sea;  // else a flecked dark area
        unsigned seed;
        int rounds;
        Tolerance delta;
    };
    const DarkCase cases[] = {
        // Each channel from a narrow dark band: with a tolerance of 12 a probe holds at about
        // 87 % of the positions; the frames are large enough for the row kernel to be told to
        // test two probes before its first look. Cut-outs of 36 to 196 pixels, now and then
        // with one pixel changed.
        {"a dark sea", true, 8642, 40, {12, 12, 12}},
        // A smooth dark area on the left, flecked with the grey that fills the rest. The dark
        // pixels are the rarer colour and come first, so every position in the dark area
        // holds at the first probes; the grey flecks give them up, and the plans move the
        // probes that see them to the front.
        {"a flecked dark area", false, 2026, 60, {0x20, 0x30, 0x40}},
    };
    for (const DarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sea = c.sea;
        Scenes scenes(c.seed);
        engine_tests::TwoThreadsAlways twoThreads;
        const long long hardBefore = HardRunsForTests(), twoBefore = TwoTogetherPlansForTests(),
                        frontBefore = FrontLoadedPlansForTests();
        int found = 0, searches = 0;
        for (int round = 0; round < c.rounds; ++round) {
            Image frame, cut;
            if (sea) {
                frame = scenes.DarkSea(scenes.Between(210, 300), scenes.Between(100, 140));
                const Image other = scenes.DarkSea(frame.width, frame.height);
                const int w = scenes.Between(6, 14), h = scenes.Between(6, 14);
                cut = scenes.CutOfEither(frame, other, w, h, 3);
                if (scenes.Between(0, 3) == 0) cut.at(scenes.Between(0, w - 1), scenes.Between(0, h - 1)) ^= 0x0C0000;
            } else {
                const int width = scenes.Between(180, 280), height = scenes.Between(130, 180),
                          split = width * scenes.Between(30, 60) / 100;
                frame = scenes.FleckedDark(width, height, split);
                const Image other = scenes.FleckedDark(width, height, split);
                const int w = scenes.Between(6, 24), h = scenes.Between(6, 24);
                const int x0 = scenes.Between(0, split - w), y0 = scenes.Between(0, frame.height - h);
                cut = Crop(scenes.Between(0, 2) == 0 ? other : frame, {x0, y0, x0 + w, y0 + h});
            }
            PicTemplate pic = PrepareTemplate(std::move(cut));
            const PicTemplate* pics[] = {&pic};
            SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = c.delta, .sim = 1.0,
                                  .dir = ScanDirFrom(scenes.Between(0, 3)), .threads = scenes.Between(1, 2)};
            ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round;
            ++searches;
        }
        if (sea) {
            EXPECT_GT(HardRunsForTests() - hardBefore, 100);
            EXPECT_GT(TwoTogetherPlansForTests() - twoBefore, searches);  // FindFirstPic and FindAllPics
            EXPECT_GT(found, searches / 5);
            EXPECT_LT(found, searches * 4 / 5);
        } else {
            EXPECT_GT(FrontLoadedPlansForTests() - frontBefore, searches / 2) << "searches in a new order";
            EXPECT_GT(found, searches / 10);
            EXPECT_LT(found, searches * 9 / 10);
        }
    }
}

void OneChannelMismatchesRightAtTheAllowedCount() {
    // Exact cut-outs of a texture with k pixels pushed beyond the tolerance in one channel
    // (up or down), searched with a similarity that allows exactly k mismatches, one fewer
    // or one more: the bound tests count one channel per pixel and must neither count a
    // pixel twice nor miss the allowance by one.
    Scenes scenes(2718);
    const Tolerance delta{0x20, 0x30, 0x40};
    const int d[3] = {delta.r, delta.g, delta.b};
    int atItsPlace = 0, exactRounds = 0;
    for (int round = 0; round < 400; ++round) {
        Image frame = scenes.Textured(scenes.Between(24, 60), scenes.Between(16, 40), true);
        const int w = scenes.Between(6, 20), h = scenes.Between(6, 16);
        const int x0 = scenes.Between(0, frame.width - w), y0 = scenes.Between(0, frame.height - h);
        Image cut = Crop(frame, {x0, y0, x0 + w, y0 + h});
        int wrong = 0;
        for (int n = scenes.Between(1, w * h / 3); n > 0; --n) {
            const int x = scenes.Between(0, w - 1), y = scenes.Between(0, h - 1);
            const Pixel f = frame.at(x0 + x, y0 + y);
            if (cut.at(x, y) != f) continue;  // already changed
            const int c = scenes.Between(0, 2);
            int v[3] = {Red(f), Green(f), Blue(f)};
            const int up = v[c] + d[c] + 1 + scenes.Between(0, 30), down = v[c] - d[c] - 1 - scenes.Between(0, 30);
            if (up <= 255 && (down < 0 || scenes.Between(0, 1) == 0))
                v[c] = up;
            else if (down >= 0)
                v[c] = down;
            else
                continue;
            cut.at(x, y) = MakePixel(v[0], v[1], v[2]);
            ++wrong;
        }
        PicTemplate pic = PrepareTemplate(std::move(cut));
        if (pic.opaque != w * h) continue;  // a recoloured corner made a colour transparent
        const PicTemplate* pics[] = {&pic};
        const int n = pic.opaque, allowed = wrong + scenes.Between(-1, 1);
        SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = delta,
                              .sim = (n - allowed) / static_cast<double>(n), .dir = ScanDirFrom(scenes.Between(0, 3))};
        std::optional<PicMatch> expected = ReferenceFindFirstPic(frame, pics, options);
        ASSERT_EQ(Describe(FindFirstPic(frame, pics, options)), Describe(expected)) << "round " << round;
        const std::vector<PicMatch> all = ReferenceFindAllPics(frame, pics, options);
        ASSERT_EQ(FindAllPics(frame, pics, options), all) << "round " << round;
        if (allowed == wrong && RequiredMatches(n, options.sim) == n - wrong) {
            ++exactRounds;
            atItsPlace += std::find(all.begin(), all.end(), PicMatch{0, x0, y0}) != all.end();
        }
    }
    // The cut-out's own place has exactly the allowed mismatches: it must be a match.
    EXPECT_GT(exactRounds, 60);
    EXPECT_EQ(atItsPlace, exactRounds);
}

void TemplatesTooLargeForThePlanarCounters() {
    // More counted pixels than the planar kernels' counters hold: the packed probes are
    // compared on the frame itself, after the range filter where mismatches are allowed.
    // Cut-outs with noise (present at 0.9, absent at 1.0) or from another texture (absent).
    Scenes scenes(31337);
    const long long before = PackedScansForTests();
    int found = 0, searches = 0;
    for (int round = 0; round < 4; ++round) {
        const Image frame = scenes.Textured(scenes.Between(184, 200), scenes.Between(184, 190), true);
        const Image other = scenes.Textured(frame.width, frame.height, true);
        Image cut = scenes.CutOfEither(frame, other, 180, 180, 3);
        for (Pixel& p : cut.pixels)
            if (scenes.Between(0, 29) == 0) p ^= 0x808080;
        PicTemplate pic = PrepareTemplate(std::move(cut));
        ASSERT_GT(pic.opaque, kMaxPlanarProbes);
        const PicTemplate* pics[] = {&pic};
        for (double sim : {1.0, 0.9}) {
            const SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = {0x20, 0x30, 0x40},
                                        .sim = sim, .dir = ScanDirFrom(round)};
            ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round << " sim " << sim;
            ++searches;
        }
    }
    EXPECT_GE(PackedScansForTests() - before, 2 * searches);  // FindFirstPic and FindAllPics
    EXPECT_GT(found, 0);
    EXPECT_LT(found, searches);
}

const bool kAdded = engine_tests::AddProperties({
    {"PicSearch_RandomScenes", RandomScenes},
    {"PicSearch_TwoThreads", TwoThreads},
    {"PicSearch_WholeBlocksWrongRightAtTheAllowedCount", WholeBlocksWrongRightAtTheAllowedCount},
    {"PicSearch_TexturedScreens", TexturedScreens},
    {"PicSearch_ExactSearchesOverDarkFrames", ExactSearchesOverDarkFrames},
    {"PicSearch_OneChannelMismatchesRightAtTheAllowedCount", OneChannelMismatchesRightAtTheAllowedCount},
    {"PicSearch_TemplatesTooLargeForThePlanarCounters", TemplatesTooLargeForThePlanarCounters},
});

TEST(PicSearch, TransparentCornersIgnoreThatColour) {
    // A ring of 0xFF00FF around a 2x2 block: only the block must match.
    Image t(4, 4, 0xFF00FF);
    t.at(1, 1) = t.at(2, 1) = t.at(1, 2) = t.at(2, 2) = 0x00AA00;
    PicTemplate pic = PrepareTemplate(t);
    ASSERT_TRUE(pic.transparent);
    EXPECT_EQ(pic.opaque, 4);
    Image frame(12, 8, 0x101010);
    for (int y = 4; y < 6; ++y)
        for (int x = 7; x < 9; ++x) frame.at(x, y) = 0x00AA00;
    const PicTemplate* pics[] = {&pic};
    auto m = FindFirstPic(frame, pics, {.area = {0, 0, 12, 8}});
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (PicMatch{0, 6, 3}));
}

TEST(PicSearch, SolidTemplateKeepsAllItsPixels) {
    PicTemplate pic = PrepareTemplate(Image(3, 3, 0x445566));
    EXPECT_FALSE(pic.transparent);
    EXPECT_EQ(pic.opaque, 9);
}

TEST(PicSearch, FirstPictureThatOccursWinsOverAnEarlierSpot) {
    Image frame(20, 10, 0);
    frame.at(2, 2) = 0x0000FF;
    frame.at(15, 7) = 0x00FF00;
    PicTemplate blue = PrepareTemplate(Image(1, 1, 0x0000FF)), green = PrepareTemplate(Image(1, 1, 0x00FF00)),
                red = PrepareTemplate(Image(1, 1, 0xFF0000));
    const PicTemplate* pics[] = {&red, &green, &blue};
    EXPECT_EQ(FindFirstPic(frame, pics, {.area = {0, 0, 20, 10}}), (PicMatch{1, 15, 7}));
    EXPECT_EQ(FindAllPics(frame, pics, {.area = {0, 0, 20, 10}}),
              (std::vector<PicMatch>{{1, 15, 7}, {2, 2, 2}}));
}

}  // namespace
