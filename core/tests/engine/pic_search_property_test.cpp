// The fast template search against the plain definition, on many small random frames and
// templates: cut-outs with noise, transparent corners, every direction, several pictures,
// rectangles that stick out, are reversed or empty.
#include "pic_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pic_search_testing.h"
#include "reference_search.h"

namespace {

using namespace engine;

std::string Describe(const std::optional<PicMatch>& m) {
    return m ? std::to_string(m->index) + "|" + std::to_string(m->x) + "|" + std::to_string(m->y) : "none";
}

// FindFirstPic's and FindAllPics' answers against the definition's; counts in `found`
// whether the definition finds a picture.
testing::AssertionResult AgreesWithTheDefinition(const Image& frame, std::span<const PicTemplate* const> pics,
                                                 const SearchOptions& options, int& found) {
    const std::optional<PicMatch> expected = ReferenceFindFirstPic(frame, pics, options);
    found += expected.has_value();
    const std::optional<PicMatch> first = FindFirstPic(frame, pics, options);
    if (Describe(first) != Describe(expected))
        return testing::AssertionFailure() << "FindFirstPic " << Describe(first) << ", expected " << Describe(expected);
    if (FindAllPics(frame, pics, options) != ReferenceFindAllPics(frame, pics, options))
        return testing::AssertionFailure() << "FindAllPics differs from the definition";
    return testing::AssertionSuccess();
}

class Scenes {
public:
    explicit Scenes(unsigned seed) : rng_(seed) {}

    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Few base colours with small jitter, so both near and far colours are common.
    Image Frame(int w, int h) {
        std::vector<Pixel> base;
        for (int i = Between(1, 5); i > 0; --i) base.push_back(static_cast<Pixel>(Between(0, 0xFFFFFF)));
        Image im(w, h);
        for (Pixel& p : im.pixels) p = Jitter(base[static_cast<std::size_t>(Between(0, static_cast<int>(base.size()) - 1))]);
        return im;
    }

    PicTemplate Template(const Image& frame) {
        int w = Between(1, std::min(9, frame.width)), h = Between(1, std::min(9, frame.height));
        Image t(w, h);
        int x0 = Between(0, frame.width - w), y0 = Between(0, frame.height - h);
        bool cut = Between(0, 3) > 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.at(x, y) = cut ? frame.at(x0 + x, y0 + y) : static_cast<Pixel>(Between(0, 0xFFFFFF));
        for (int n = Between(0, w * h / 3); n > 0; --n) t.at(Between(0, w - 1), Between(0, h - 1)) = Jitter(t.at(0, 0));
        if (Between(0, 2) == 0) {  // transparent corners
            Pixel clear = Between(0, 1) ? t.at(0, 0) : static_cast<Pixel>(Between(0, 0xFFFFFF));
            t.at(0, 0) = t.at(w - 1, 0) = t.at(0, h - 1) = t.at(w - 1, h - 1) = clear;
        }
        return PrepareTemplate(std::move(t));
    }

    SearchOptions Options(const Image& frame) {
        SearchOptions o;
        switch (Between(0, 5)) {
            case 0: o.area = {-3, -2, frame.width + 4, frame.height + 1}; break;
            case 1: o.area = {frame.width, 0, 0, frame.height}; break;  // reversed
            case 2: o.area = {2, 2, 2, frame.height}; break;             // empty
            default: {
                int l = Between(0, frame.width - 1), t = Between(0, frame.height - 1);
                o.area = {l, t, Between(l + 1, frame.width), Between(t + 1, frame.height)};
            }
        }
        const double sims[] = {1.0, 1.0, 0.95, 0.8, 0.5, 0.1, 0.0, 1.5};
        o.sim = Between(0, 3) == 0 ? std::uniform_real_distribution<double>(0.05, 1.0)(rng_) : sims[Between(0, 7)];
        int spread = Between(0, 2) == 0 ? 0 : Between(0, 60);
        o.delta = {Between(0, spread), Between(0, spread), Between(0, spread)};
        o.dir = ScanDirFrom(Between(0, 3));
        o.threads = Between(1, 2);
        // Memory left by searches on other frames must not change a result.
        o.scratch = Between(0, 1) ? &scratch_ : nullptr;
        return o;
    }

private:
    Pixel Jitter(Pixel p) {
        auto j = [&](int c) { return std::clamp(c + Between(-12, 12), 0, 255); };
        return MakePixel(j(Red(p)), j(Green(p)), j(Blue(p)));
    }
    std::mt19937 rng_;
    SearchScratch scratch_;
};

// A w x h cut at a random place of `frame`, or of `other` one time in `otherOneIn`.
Image CutOfEither(Scenes& scenes, const Image& frame, const Image& other, int w, int h, int otherOneIn) {
    const int x0 = scenes.Between(0, frame.width - w), y0 = scenes.Between(0, frame.height - h);
    return Crop(scenes.Between(1, otherOneIn) == 1 ? other : frame, {x0, y0, x0 + w, y0 + h});
}

TEST(PicSearchProperty, AgreesWithTheDefinitionOnRandomScenes) {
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

TEST(PicSearchProperty, TwoThreadsAgreeWithTheDefinition) {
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

TEST(PicSearchProperty, WholeBlocksWrongRightAtTheAllowedCount) {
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

// A textured screen: a base colour with slow waves, noise and a few dark strokes, as
// game maps and photographs have; most positions differ from a cut-out in about half of
// its pixels, so the bound tests and the group filter do the work.
Image Textured(Scenes& scenes, int w, int h) {
    Image im(w, h);
    const int base[3] = {scenes.Between(50, 200), scenes.Between(50, 200), scenes.Between(50, 200)};
    const int wave = scenes.Between(7, 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(base[c] + ((x * (c + 2) + y * (4 - c)) % wave) - wave / 2 + scenes.Between(-20, 20), 0, 255);
            im.at(x, y) = MakePixel(v[0], v[1], v[2]);
        }
    for (int n = scenes.Between(0, 6); n > 0; --n) {
        const int x = scenes.Between(0, w - 1), y = scenes.Between(0, h - 1), len = scenes.Between(3, 20);
        for (int i = 0; i < len && x + i < w; ++i) im.at(x + i, std::min(h - 1, y + i / 3)) = 0x201810;
    }
    return im;
}

TEST(PicSearchProperty, TexturedScreensAgreeWithTheDefinition) {
    // Frames large enough for the bound tests on 2 x 2 groups and single positions and the
    // sampled group filter; cut-outs with noise (present) or from another texture
    // (absent), similarity from 0.6 to 0.98, one and two threads.
    Scenes scenes(4321);
    const long long runsBefore = BoundRunsForTests();
    const long long previous = SetThreadThresholdForTests(0);
    int found = 0, searches = 0;
    for (int round = 0; round < 50; ++round) {
        Image frame = Textured(scenes, scenes.Between(40, 110), scenes.Between(24, 70));
        Image other = Textured(scenes, frame.width, frame.height);
        const int w = scenes.Between(4, 22), h = scenes.Between(4, 18);
        Image cut = CutOfEither(scenes, frame, other, w, h, 4);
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

// A dark sea: each channel of each pixel drawn from a narrow dark band, with an island or
// two of another colour.
Image DarkSea(Scenes& scenes, int w, int h) {
    Image im(w, h);
    const int base = scenes.Between(0, 30);
    for (Pixel& p : im.pixels)
        p = MakePixel(base + scenes.Between(0, 15), base + scenes.Between(0, 15), base + scenes.Between(0, 15));
    for (int n = scenes.Between(0, 2); n > 0; --n) {
        const int x = scenes.Between(0, w - 8), y = scenes.Between(0, h - 8);
        for (int i = 0; i < 64; ++i) im.at(x + i % 8, y + i / 8) = 0x6080A0;
    }
    return im;
}

TEST(PicSearchProperty, ExactSearchesOverADarkSeaAgreeWithTheDefinition) {
    // With a tolerance of 12 a probe holds at about 87 % of the sea's positions, so many
    // runs hold the first probes and are finished by the rest, and the scan learns from
    // them; the frames are large enough for the row kernel to be told to test two probes
    // before its first look. Templates of 36 to 196 pixels cut from the frame (present) or
    // another sea (absent), now and then with one pixel changed.
    Scenes scenes(8642);
    const long long hardBefore = HardRunsForTests(), twoBefore = TwoTogetherPlansForTests();
    const long long previous = SetThreadThresholdForTests(0);
    int found = 0, searches = 0;
    for (int round = 0; round < 40; ++round) {
        Image frame = DarkSea(scenes, scenes.Between(210, 300), scenes.Between(100, 140));
        Image other = DarkSea(scenes, frame.width, frame.height);
        const int w = scenes.Between(6, 14), h = scenes.Between(6, 14);
        Image cut = CutOfEither(scenes, frame, other, w, h, 3);
        if (scenes.Between(0, 3) == 0) cut.at(scenes.Between(0, w - 1), scenes.Between(0, h - 1)) ^= 0x0C0000;
        PicTemplate pic = PrepareTemplate(std::move(cut));
        const PicTemplate* pics[] = {&pic};
        SearchOptions options{.area = {0, 0, frame.width, frame.height}, .delta = {12, 12, 12}, .sim = 1.0,
                              .dir = ScanDirFrom(scenes.Between(0, 3)), .threads = scenes.Between(1, 2)};
        ASSERT_TRUE(AgreesWithTheDefinition(frame, pics, options, found)) << "round " << round;
        ++searches;
    }
    SetThreadThresholdForTests(previous);
    EXPECT_GT(HardRunsForTests() - hardBefore, 100);
    EXPECT_GT(TwoTogetherPlansForTests() - twoBefore, searches);  // FindFirstPic and FindAllPics
    EXPECT_GT(found, searches / 5);
    EXPECT_LT(found, searches * 4 / 5);
}

TEST(PicSearchProperty, OneChannelMismatchesRightAtTheAllowedCount) {
    // Exact cut-outs of a texture with k pixels pushed beyond the tolerance in one channel
    // (up or down), searched with a similarity that allows exactly k mismatches, one fewer
    // or one more: the bound tests count one channel per pixel and must neither count a
    // pixel twice nor miss the allowance by one.
    Scenes scenes(2718);
    const Tolerance delta{0x20, 0x30, 0x40};
    const int d[3] = {delta.r, delta.g, delta.b};
    int atItsPlace = 0, exactRounds = 0;
    for (int round = 0; round < 400; ++round) {
        Image frame = Textured(scenes, scenes.Between(24, 60), scenes.Between(16, 40));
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
