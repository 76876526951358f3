// What the engine's tests share: the levels every kernel and search runs at, the comparison
// of each search with its plain definition (reference_search.h), and the scenes searched.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <utility>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "best_match.h"
#include "engine_kernels.h"
#include "pic_search.h"
#include "pic_search_testing.h"

namespace engine {
// A level's name (SimdName), where ctest lists a test run at that level.
inline void PrintTo(SimdLevel level, std::ostream* os) { *os << SimdName(level); }
}  // namespace engine

namespace engine_tests {

// The levels the processor runs, plain first (RunnableLevels), as test parameters.
inline auto EveryLevel() { return testing::ValuesIn(engine::RunnableLevels()); }
inline std::string LevelName(const testing::TestParamInfo<engine::SimdLevel>& info) {
    return engine::SimdName(info.param);
}

// The table of each level the processor runs, plain first.
std::vector<const engine::EngineKernels*> KernelTables();

// Searches take the kernels of `level` while this lives; it counts the searches since it
// was made at that level and at the others.
class ForcedLevel {
public:
    explicit ForcedLevel(engine::SimdLevel level)
        : level_(level), previous_(engine::ForceSimdForTests(level)), before_(Counts()) {}
    ~ForcedLevel() { engine::ForceSimdForTests(previous_); }
    ForcedLevel(const ForcedLevel&) = delete;
    ForcedLevel& operator=(const ForcedLevel&) = delete;

    long long SearchesAtTheLevel() const { return Counts().first - before_.first; }
    long long SearchesElsewhere() const { return Counts().second - before_.second; }

private:
    std::pair<long long, long long> Counts() const;
    engine::SimdLevel level_;
    engine::SimdLevel previous_;
    std::pair<long long, long long> before_;
};

// Every search splits its rows or bands between two threads, when asked to, while this lives.
class TwoThreadsAlways {
public:
    TwoThreadsAlways() : previous_(engine::SetThreadThresholdForTests(0)) {}
    ~TwoThreadsAlways() { engine::SetThreadThresholdForTests(previous_); }
    TwoThreadsAlways(const TwoThreadsAlways&) = delete;
    TwoThreadsAlways& operator=(const TwoThreadsAlways&) = delete;

private:
    long long previous_;
};

// A property a search keeps on many random scenes: one row of the property test
// (engine_harness.cpp), which runs every row at every level the processor runs, checking
// that the row's searches took that level's kernels.
struct Property {
    const char* name;  // letters, digits and underscores
    std::function<void()> check;
};
// Adds rows to the property test; returns true, for a constant that adds them at start-up.
bool AddProperties(std::initializer_list<Property> rows);
// The row's name, where ctest lists the test.
inline void PrintTo(const Property& p, std::ostream* os) { *os << p.name; }

std::string Describe(const std::optional<engine::PicMatch>& m);
std::string Describe(const std::optional<engine::BestMatch>& m);

// FindFirstPic's and FindAllPics' answers against the definition's; counts in `found`
// whether the definition finds a picture.
testing::AssertionResult AgreesWithTheDefinition(const engine::Image& frame,
                                                 std::span<const engine::PicTemplate* const> pics,
                                                 const engine::SearchOptions& options, int& found);
// FindBestPic's answer against the definition's.
testing::AssertionResult BestAgreesWithTheDefinition(const engine::Image& frame, const engine::PicTemplate& pic,
                                                     const engine::SearchOptions& options);

// Random frames, templates and options, from one seed.
class Scenes {
public:
    explicit Scenes(unsigned seed) : rng_(seed) {}

    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double BetweenReal(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    engine::Pixel Any() { return static_cast<engine::Pixel>(Between(0, 0xFFFFFF)); }
    // Each channel moved by up to `by`, within 0 .. 255.
    engine::Pixel Jitter(engine::Pixel p, int by);

    // Few base colours with small jitter, so both near and far colours are common.
    engine::Image Frame(int w, int h);
    // A few colours, some with a little jitter, some pixels any colour: many corners match
    // as many pixels.
    engine::Image FewColours(int w, int h);
    // A base colour with slow waves and noise, as game maps and photographs have, with
    // `strokes` a few dark strokes: most positions differ from a cut-out in about half of
    // its pixels.
    engine::Image Textured(int w, int h, bool strokes);
    // A dark sea: each channel of each pixel drawn from a narrow dark band, with an island
    // or two of another colour.
    engine::Image DarkSea(int w, int h);
    // A smooth dark area left of `split`, flecked with the grey that fills the rest.
    engine::Image FleckedDark(int w, int h, int split);

    // Up to 9 x 9, cut from `frame` or of any colours, with noise, now and then with
    // transparent corners.
    engine::PicTemplate Template(const engine::Image& frame);
    // A w x h cut at a random place of `frame`, or of `other` one time in `otherOneIn`.
    engine::Image CutOfEither(const engine::Image& frame, const engine::Image& other, int w, int h, int otherOneIn);
    // Corners of one colour: that colour is then transparent.
    void ClearCorners(engine::Image& t);

    // An area that sticks out, is reversed, empty, the whole frame or a part of it.
    engine::Rect Area(const engine::Image& frame);
    // Any area, similarity, tolerance, direction and threads, now and then this scene's
    // scratch memory, which earlier searches on other frames have used.
    engine::SearchOptions Options(const engine::Image& frame);

private:
    std::mt19937 rng_;
    engine::SearchScratch scratch_;
};

}  // namespace engine_tests
