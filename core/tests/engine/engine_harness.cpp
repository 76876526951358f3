#include "engine_harness.h"

#include <algorithm>
#include <tuple>

#include "reference_search.h"

namespace engine_tests {

using namespace engine;

std::vector<const EngineKernels*> KernelTables() {
    std::vector<const EngineKernels*> tables;
    for (SimdLevel level : RunnableLevels()) tables.push_back(&KernelsFor(level));
    return tables;
}

std::pair<long long, long long> ForcedLevel::Counts() const {
    long long at = 0, elsewhere = 0;
    for (SimdLevel level : RunnableLevels())  // no search takes another
        (level == level_ ? at : elsewhere) += SearchesForTests(level);
    return {at, elsewhere};
}

namespace {

std::vector<Property>& Properties() {
    static std::vector<Property> rows;
    return rows;
}

class SearchProperty : public testing::TestWithParam<std::tuple<Property, SimdLevel>> {};

TEST_P(SearchProperty, AgreesWithTheDefinition) {
    const auto& [property, level] = GetParam();
    ForcedLevel forced(level);
    property.check();
    EXPECT_GT(forced.SearchesAtTheLevel(), 0) << "no search took the kernels of " << SimdName(level);
    EXPECT_EQ(forced.SearchesElsewhere(), 0) << "searches took the kernels of another level";
}

// The rows are listed when the tests are, after every file has added its own.
INSTANTIATE_TEST_SUITE_P(EveryLevel, SearchProperty, testing::Combine(testing::ValuesIn(Properties()), EveryLevel()),
                         [](const testing::TestParamInfo<std::tuple<Property, SimdLevel>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + SimdName(std::get<1>(info.param));
                         });

}  // namespace

bool AddProperties(std::initializer_list<Property> rows) {
    Properties().insert(Properties().end(), rows);
    return true;
}

std::string Describe(const std::optional<PicMatch>& m) {
    return m ? std::to_string(m->index) + "|" + std::to_string(m->x) + "|" + std::to_string(m->y) : "none";
}

std::string Describe(const std::optional<BestMatch>& m) {
    return m ? std::to_string(m->matched) + "/" + std::to_string(m->counted) + " at " + std::to_string(m->x) + "," +
                   std::to_string(m->y)
             : "none";
}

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

testing::AssertionResult BestAgreesWithTheDefinition(const Image& frame, const PicTemplate& pic,
                                                     const SearchOptions& options) {
    const std::optional<BestMatch> expected = ReferenceFindBestPic(frame, pic, options);
    const std::optional<BestMatch> got = FindBestPic(frame, pic, options);
    if (got == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "FindBestPic " << Describe(got) << ", expected " << Describe(expected);
}

Pixel Scenes::Jitter(Pixel p, int by) {
    auto j = [&](int c) { return std::clamp(c + Between(-by, by), 0, 255); };
    return MakePixel(j(Red(p)), j(Green(p)), j(Blue(p)));
}

Image Scenes::Frame(int w, int h) {
    std::vector<Pixel> base;
    for (int i = Between(1, 5); i > 0; --i) base.push_back(Any());
    Image im(w, h);
    for (Pixel& p : im.pixels) p = Jitter(base[static_cast<std::size_t>(Between(0, static_cast<int>(base.size()) - 1))], 12);
    return im;
}

Image Scenes::FewColours(int w, int h) {
    Pixel palette[4];
    for (Pixel& p : palette) p = Any();
    Image im(w, h);
    for (Pixel& p : im.pixels) p = Between(0, 5) ? Jitter(palette[Between(0, 3)], Between(0, 1) * 12) : Any();
    return im;
}

Image Scenes::Textured(int w, int h, bool strokes) {
    Image im(w, h);
    const int base[3] = {Between(50, 200), Between(50, 200), Between(50, 200)};
    const int wave = Between(7, 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(base[c] + ((x * (c + 2) + y * (4 - c)) % wave) - wave / 2 + Between(-20, 20), 0, 255);
            im.at(x, y) = MakePixel(v[0], v[1], v[2]);
        }
    if (!strokes) return im;
    for (int n = Between(0, 6); n > 0; --n) {
        const int x = Between(0, w - 1), y = Between(0, h - 1), len = Between(3, 20);
        for (int i = 0; i < len && x + i < w; ++i) im.at(x + i, std::min(h - 1, y + i / 3)) = 0x201810;
    }
    return im;
}

Image Scenes::DarkSea(int w, int h) {
    Image im(w, h);
    const int base = Between(0, 30);
    for (Pixel& p : im.pixels) p = MakePixel(base + Between(0, 15), base + Between(0, 15), base + Between(0, 15));
    for (int n = Between(0, 2); n > 0; --n) {
        const int x = Between(0, w - 8), y = Between(0, h - 8);
        for (int i = 0; i < 64; ++i) im.at(x + i % 8, y + i / 8) = 0x6080A0;
    }
    return im;
}

Image Scenes::FleckedDark(int w, int h, int split) {
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = Between(-2, 2);
            const int grey = 0x50 + n;
            im.at(x, y) = x >= split || Between(0, 24) == 0 ? MakePixel(grey, grey, grey) : MakePixel(0x18 + n, 0x18, 0x30 + n);
        }
    return im;
}

PicTemplate Scenes::Template(const Image& frame) {
    int w = Between(1, std::min(9, frame.width)), h = Between(1, std::min(9, frame.height));
    Image t(w, h);
    int x0 = Between(0, frame.width - w), y0 = Between(0, frame.height - h);
    bool cut = Between(0, 3) > 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.at(x, y) = cut ? frame.at(x0 + x, y0 + y) : Any();
    for (int n = Between(0, w * h / 3); n > 0; --n) t.at(Between(0, w - 1), Between(0, h - 1)) = Jitter(t.at(0, 0), 12);
    if (Between(0, 2) == 0) {  // transparent corners
        Pixel clear = Between(0, 1) ? t.at(0, 0) : Any();
        t.at(0, 0) = t.at(w - 1, 0) = t.at(0, h - 1) = t.at(w - 1, h - 1) = clear;
    }
    return PrepareTemplate(std::move(t));
}

Image Scenes::CutOfEither(const Image& frame, const Image& other, int w, int h, int otherOneIn) {
    const int x0 = Between(0, frame.width - w), y0 = Between(0, frame.height - h);
    return Crop(Between(1, otherOneIn) == 1 ? other : frame, {x0, y0, x0 + w, y0 + h});
}

void Scenes::ClearCorners(Image& t) {
    const Pixel clear = Between(0, 1) ? t.at(0, 0) : Any();
    t.at(0, 0) = t.at(t.width - 1, 0) = t.at(0, t.height - 1) = t.at(t.width - 1, t.height - 1) = clear;
}

Rect Scenes::Area(const Image& frame) {
    switch (Between(0, 6)) {
        case 0: return {-3, -2, frame.width + 4, frame.height + 1};  // sticks out
        case 1: return {frame.width, 0, 0, frame.height};            // reversed
        case 2: return {2, 2, 2, frame.height};                      // empty
        case 3: return {0, 0, frame.width, frame.height};
        default: {
            const int l = Between(0, frame.width - 1), t = Between(0, frame.height - 1);
            return {l, t, Between(l + 1, frame.width), Between(t + 1, frame.height)};  // may be smaller than the picture
        }
    }
}

SearchOptions Scenes::Options(const Image& frame) {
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
    o.sim = Between(0, 3) == 0 ? BetweenReal(0.05, 1.0) : sims[Between(0, 7)];
    int spread = Between(0, 2) == 0 ? 0 : Between(0, 60);
    o.delta = {Between(0, spread), Between(0, spread), Between(0, spread)};
    o.dir = ScanDirFrom(Between(0, 3));
    o.threads = Between(1, 2);
    // Memory left by searches on other frames must not change a result.
    o.scratch = Between(0, 1) ? &scratch_ : nullptr;
    return o;
}

}  // namespace engine_tests
