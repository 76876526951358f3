// The window planes and kernels of the best-match search against their definitions: every
// byte of the planes is the flipped least or greatest of its window, cut at the area's
// edges; every instruction set's kernel gives up exactly the groups of which more window
// tests hold than allowed.
#include "window_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "engine_harness.h"
#include "kernel_versions.h"
#include "pic_search_testing.h"
#include "frame_planes.h"
#include "window_planes.h"

namespace {

using namespace engine;

int Channel(Pixel p, int c) { return c == 0 ? Red(p) : c == 1 ? Green(p) : Blue(p); }

TEST(WindowPlanes, HoldTheRangeOfEveryWindowCutAtTheAreaEdges) {
    // Windows of 2 x 2 (made from the frame's planes), 4 x 4 (made from those), 8 x 8 or
    // 16 x 16 (made through the sizes between), each set made in two calls, as two threads
    // make them.
    std::mt19937 rng(2718);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int checked = 0;
    for (int round = 0; round < 120; ++round) {
        Image frame(between(1, 70), between(1, 40));
        for (Pixel& p : frame.pixels) p = static_cast<Pixel>(between(0, 0xFFFFFF));
        const int l = between(0, frame.width - 1), t = between(0, frame.height - 1);
        const Rect area{l, t, between(l + 1, frame.width), between(t + 1, frame.height)};
        // Each level the processor runs makes the planes in turn.
        const std::vector<SimdLevel> levels = RunnableLevels();
        FramePlanes planes;
        ResetFramePlanes(frame, area, KernelsFor(levels[static_cast<std::size_t>(round) % levels.size()]), planes);
        planes.Make(0, area.height());
        const int sizes[][2] = {{2, 4}, {4, 8}, {2, 16}, {8, 16}};
        WindowPlanes windows[2];
        WindowPlanes* asked[2] = {&windows[0], &windows[1]};
        for (int i = 0; i < 2; ++i) ResetWindowPlanes(area, sizes[round % 4][i], windows[i]);
        const int split = between(0, area.height());
        MakeWindowRows(planes, asked, 0, split);
        MakeWindowRows(planes, asked, split, area.height());
        for (const WindowPlanes& w : windows)
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    for (int c = 0; c < 3; ++c) {
                        int least = 255, greatest = 0;
                        for (int v = y; v < std::min(y + w.size, area.height()); ++v)
                            for (int u = x; u < std::min(x + w.size, area.width()); ++u) {
                                least = std::min(least, Channel(frame.at(area.left + u, area.top + v), c));
                                greatest = std::max(greatest, Channel(frame.at(area.left + u, area.top + v), c));
                            }
                        // The window of (x, y) is group 0's window under template pixel (x, y).
                        const std::ptrdiff_t at = w.At(0, 0) + w.Offset(x, y);
                        ASSERT_EQ(w.base()[2 * c * w.planeBytes + at], static_cast<std::int8_t>(least ^ 0x7F))
                            << "round " << round << " size " << w.size << " at " << x << "," << y << " channel " << c;
                        ASSERT_EQ(w.base()[(2 * c + 1) * w.planeBytes + at], static_cast<std::int8_t>(greatest ^ 0x80))
                            << "round " << round << " size " << w.size << " at " << x << "," << y << " channel " << c;
                        ++checked;
                    }
    }
    EXPECT_GT(checked, 20000);
}

TEST(WindowKernels, EveryInstructionSetCountsLikeThePlainLoop) {
    std::mt19937 rng(1618);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kColumns = 300, kRows = 8;
    constexpr std::ptrdiff_t kPlaneBytes = kColumns * kRows;
    engine_tests::LaneCounts counts;
    for (const EngineKernels* t : engine_tests::KernelTables()) {
        const WindowKernel& kernel = t->window;
        for (int round = 0; round < 300; ++round) {
            // Windows around one colour, each channel's least at most its greatest; ranges
            // around the same colour, so that tests hold on either side of either channel,
            // or never where a range reaches 0 or 255.
            const int base = between(0, 255);
            std::vector<std::uint8_t> least(3 * kPlaneBytes), greatest(3 * kPlaneBytes);
            for (std::size_t i = 0; i < least.size(); ++i) {
                const int a = std::clamp(base + between(-60, 60), 0, 255), b = std::clamp(base + between(-60, 60), 0, 255);
                least[i] = static_cast<std::uint8_t>(std::min(a, b));
                greatest[i] = static_cast<std::uint8_t>(std::max(a, b));
            }
            std::vector<std::int8_t> planes(6 * kPlaneBytes);
            for (int c = 0; c < 3; ++c)
                for (std::ptrdiff_t i = 0; i < kPlaneBytes; ++i) {
                    planes[static_cast<std::size_t>(2 * c * kPlaneBytes + i)] =
                        static_cast<std::int8_t>(least[static_cast<std::size_t>(c * kPlaneBytes + i)] ^ 0x7F);
                    planes[static_cast<std::size_t>((2 * c + 1) * kPlaneBytes + i)] =
                        static_cast<std::int8_t>(greatest[static_cast<std::size_t>(c * kPlaneBytes + i)] ^ 0x80);
                }
            std::vector<WindowProbe> probes;
            std::vector<std::array<int, 6>> ranges;
            for (int n = between(1, between(0, 3) == 0 ? 300 : 90); n > 0; --n) {
                int lo[3], hi[3];
                for (int c = 0; c < 3; ++c) {
                    const int d = between(0, 50), center = std::clamp(base + between(-70, 70), 0, 255);
                    lo[c] = std::max(0, center - d);
                    hi[c] = between(0, 9) == 0 ? 255 : std::min(255, center + d);
                }
                probes.push_back(WindowProbeBetween(between(0, kRows - 2) * kColumns + between(0, 100), lo, hi));
                ranges.push_back({lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
            }
            const int count = static_cast<int>(probes.size());
            const int maxMiss = between(0, 3) == 0 ? between(0, 3) : between(0, count + 2);
            std::uint64_t alive[kBoundWords];
            counts.someVectorsOnly += engine_tests::SomeLanes(rng, round, std::max(1, kernel.lanes / 4), alive) && kernel.lanes > 1;
            const std::uint64_t before[kBoundWords] = {alive[0], alive[1]};
            const std::ptrdiff_t at = between(0, 40);
            kernel.count(planes.data(), kPlaneBytes, at, probes.data(), count, maxMiss, alive);
            auto held = [&](int lane) {
                int n = 0;
                for (std::size_t i = 0; i < probes.size(); ++i) {
                    const std::size_t o = static_cast<std::size_t>(at + lane + probes[i].offset);
                    bool apart = false;
                    for (int c = 0; c < 3; ++c) {
                        const std::size_t j = static_cast<std::size_t>(c * kPlaneBytes) + o;
                        apart = apart || least[j] > ranges[i][3 + c] || greatest[j] < ranges[i][c];
                    }
                    n += apart;
                }
                return n;
            };
            ASSERT_TRUE(engine_tests::LanesLikeThePlainCount(kernel.lanes, before, alive, maxMiss, held, counts))
                << SimdName(t->level) << " round " << round << ", " << count << " tests";
        }
    }
    counts.ExpectEnough();
}

}  // namespace
