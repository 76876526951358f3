// The bound tests against their definition: on random textured frames, every test on the
// pixel planes holds exactly where its channel of the frame lies beyond the tolerance on
// its side, every test on the pair planes exactly where it does so at all four positions
// of the 2 x 2 group (the last column and row repeating past the area's edge), and the
// tests that hold at a position never outnumber its mismatches.
#include "mismatch_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine_kernels.h"
#include "frame_planes.h"
#include "match_rules.h"

namespace {

using namespace engine;

int Channel(Pixel p, int c) { return c == 0 ? Red(p) : c == 1 ? Green(p) : Blue(p); }

bool Beyond(Pixel frame, Pixel pic, const BoundTest& t, Tolerance delta) {
    const int d[3] = {delta.r, delta.g, delta.b};
    const int f = Channel(frame, t.channel), v = Channel(pic, t.channel);
    return t.side == BoundSide::kAbove ? f > v + d[t.channel] : f < v - d[t.channel];
}

TEST(MismatchBound, TestsHoldExactlyWhereTheFrameLiesBeyondTheTolerance) {
    std::mt19937 rng(31337);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    long long pixelChecks = 0, pairChecks = 0, held = 0, bounded = 0;
    for (int round = 0; round < 60; ++round) {
        // A texture: a base colour, slow waves and noise, so that tests hold on both sides.
        // At least 5 rows, so that the area below keeps one whatever its margins.
        Image frame(between(8, 70), between(5, 40));
        const int base[3] = {between(40, 215), between(40, 215), between(40, 215)};
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                int v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = std::clamp(base[c] + ((x * (c + 3) + y * (5 - c)) % 41 - 20) + between(-25, 25), 0, 255);
                frame.at(x, y) = MakePixel(v[0], v[1], v[2]);
            }
        const Rect area{between(0, 3), between(0, 2), frame.width - between(0, 3), frame.height - between(0, 2)};
        const int w = between(1, std::min(12, area.width())), h = between(1, std::min(12, area.height()));
        Image cut = Crop(frame, {area.left, area.top, area.left + w, area.top + h});
        for (Pixel& p : cut.pixels)
            if (between(0, 3) == 0) p = MakePixel(between(0, 255), between(0, 255), between(0, 255));
        if (w > 1 && h > 1 && between(0, 3) == 0) cut.at(0, 0) = cut.at(w - 1, 0) = cut.at(0, h - 1) = cut.at(w - 1, h - 1) = 0;
        const PicTemplate pic = PrepareTemplate(std::move(cut));
        const Tolerance delta{between(0, 60), between(0, 60), between(0, 60)};

        const std::vector<BoundTest> tests = ChooseBoundTests(pic, ColorSample(frame, area), delta);
        // One channel per template pixel, each side at most once: then the tests that
        // hold never count a pixel twice.
        std::map<std::pair<int, int>, std::vector<const BoundTest*>> perPixel;
        for (const BoundTest& t : tests) {
            ASSERT_TRUE(pic.counts(t.dx, t.dy)) << "round " << round;
            perPixel[{t.dx, t.dy}].push_back(&t);
        }
        for (const auto& [at, list] : perPixel) {
            ASSERT_LE(list.size(), 2u);
            if (list.size() == 2) {
                EXPECT_EQ(list[0]->channel, list[1]->channel);
                EXPECT_NE(list[0]->side, list[1]->side);
            }
        }

        // Each level the processor runs makes the planes in turn.
        const std::vector<SimdLevel> levels = RunnableLevels();
        FramePlanes source;
        ResetFramePlanes(frame, area, KernelsFor(levels[static_cast<std::size_t>(round) % levels.size()]), source);
        source.Make(0, area.height());
        BoundPlanes planes;
        planes.Reset(source);
        for (const BoundTest& t : tests) planes.Need(t.channel, t.side);
        // Rows are made as searches reach them, in any order: here bottom up, three at a
        // time, every other one twice.
        for (int y = area.height(); y > 0; y -= 2) planes.Build(y - 3, y);
        const std::int8_t* b = planes.base();
        const int cw = area.width() - w + 1, ch = area.height() - h + 1;
        auto at = [&](int x, int y) {
            return frame.at(area.left + std::min(x, area.width() - 1), area.top + std::min(y, area.height() - 1));
        };
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                int holding = 0, mismatches = 0;
                for (const BoundTest& t : tests) {
                    const bool pixel = b[planes.pixelPlane(t.channel, t.side) + (y + t.dy) * planes.stride() + x + t.dx] >
                                       t.constant;
                    ASSERT_EQ(pixel, Beyond(at(x + t.dx, y + t.dy), pic.image.at(t.dx, t.dy), t, delta))
                        << "round " << round << " at " << x << "," << y << " test " << t.dx << "," << t.dy;
                    holding += pixel;
                    ++pixelChecks;
                    if (x % 2 || y % 2) continue;
                    const int px = x + t.dx, py = y + t.dy;
                    const bool pair = b[planes.pairPlane(t.channel, t.side) + py * planes.pairStride() +
                                        (px & 1) * planes.pairHalf() + px / 2] > t.constant;
                    bool all = true;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) all = all && Beyond(at(px + i, py + j), pic.image.at(t.dx, t.dy), t, delta);
                    ASSERT_EQ(pair, all) << "round " << round << " group " << x << "," << y << " test " << t.dx << ","
                                         << t.dy;
                    ++pairChecks;
                }
                for (int ty = 0; ty < h; ++ty)
                    for (int tx = 0; tx < w; ++tx)
                        mismatches += pic.counts(tx, ty) && !Within(at(x + tx, y + ty), pic.image.at(tx, ty), delta);
                ASSERT_LE(holding, mismatches) << "round " << round << " at " << x << "," << y;
                held += holding;
                bounded += mismatches;
            }
    }
    EXPECT_GT(pixelChecks, 50000);
    EXPECT_GT(pairChecks, 10000);
    // The bound must catch most mismatches, or it gives up few positions.
    EXPECT_GT(held, bounded / 2);
}

}  // namespace
