// Copying and comparing captured rows, splitting them into the search's channel planes, and
// the rows made from planes (byte_rows.h), on every instruction set, against the plain
// loop: lengths around the vector widths, any top byte, and one differing channel anywhere.
#include "pixel_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pic_search_testing.h"

namespace {

using namespace engine;

TEST(PixelRows, CopiesClearTheTopByteAndEqualityIgnoresIt) {
    std::mt19937 rng(5);
    for (SimdLevel level : RunnableLevels())
        for (int n : {0, 1, 3, 4, 5, 8, 15, 16, 17, 33, 1600}) {
            std::vector<std::uint32_t> captured(static_cast<std::size_t>(n) + 1);
            for (auto& p : captured) p = static_cast<std::uint32_t>(rng());
            const std::uint32_t* from = captured.data() + 1;  // not on a vector boundary
            std::vector<Pixel> image(static_cast<std::size_t>(n) + 1, 0xABCDEF);
            KernelsFor(level).copyColours(from, image.data(), n);
            for (int i = 0; i < n; ++i) ASSERT_EQ(image[static_cast<std::size_t>(i)], from[i] & 0xFFFFFFu) << i;
            EXPECT_EQ(image[static_cast<std::size_t>(n)], 0xABCDEFu) << "written past the row";
            ASSERT_TRUE(KernelsFor(level).sameColours(from, image.data(), n)) << n;
            // Another top byte is the same picture; any other channel byte is not.
            for (int i = 0; i < n; ++i) {
                std::vector<std::uint32_t> other(from, from + n);
                other[static_cast<std::size_t>(i)] ^= 0xFF000000u;
                ASSERT_TRUE(KernelsFor(level).sameColours(other.data(), image.data(), n)) << n << " at " << i;
                other[static_cast<std::size_t>(i)] ^= 1u << (rng() % 24);
                ASSERT_FALSE(KernelsFor(level).sameColours(other.data(), image.data(), n)) << n << " at " << i;
                if (n > 40) i += 37;  // a long row: a spread of places is enough
            }
        }
}

TEST(PixelRows, ChannelsSplitIntoPlanesLikeThePlainLoop) {
    std::mt19937 rng(7);
    for (SimdLevel level : RunnableLevels())
        for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 47, 64, 65, 1600}) {
            std::vector<Pixel> row(static_cast<std::size_t>(n) + 1);
            for (Pixel& p : row) p = static_cast<Pixel>(rng());
            // One byte more than asked for in each plane: it must stay as it was.
            std::vector<std::uint8_t> planes(3 * (static_cast<std::size_t>(n) + 1), 0x5A);
            std::uint8_t* r = planes.data();
            std::uint8_t* g = r + n + 1;
            std::uint8_t* b = g + n + 1;
            KernelsFor(level).splitChannels(row.data() + 1, r, g, b, n);  // not on a vector boundary
            for (int i = 0; i < n; ++i) {
                const Pixel p = row[static_cast<std::size_t>(i) + 1];
                ASSERT_EQ(r[i], (p >> 16) & 0xFF) << "level " << SimdName(level) << " n " << n << " at " << i;
                ASSERT_EQ(g[i], (p >> 8) & 0xFF) << "level " << SimdName(level) << " n " << n << " at " << i;
                ASSERT_EQ(b[i], p & 0xFF) << "level " << SimdName(level) << " n " << n << " at " << i;
            }
            EXPECT_EQ(r[n], 0x5A);
            EXPECT_EQ(g[n], 0x5A);
            EXPECT_EQ(b[n], 0x5A);
        }
}

TEST(PixelRows, PairRowsAndFlipsLikeThePlainLoop) {
    // The least or greatest of each 2 x 2 square, past the edge the last column repeating,
    // split into even and odd columns and flipped; and flipped copies.
    std::mt19937 rng(11);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    for (SimdLevel level : RunnableLevels())
        for (int w : {1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 431}) {
            std::vector<std::uint8_t> top(static_cast<std::size_t>(w) + 32), low(top.size());
            for (auto& v : top) v = byte();
            for (auto& v : low) v = byte();
            std::vector<std::uint8_t> work(static_cast<std::size_t>(w) + 96);
            for (const bool most : {false, true}) {
                const int flip = most ? 0x80 : 0x7F;
                std::vector<std::int8_t> even(static_cast<std::size_t>(w) + 32), odd(even.size());
                KernelsFor(level).pairRow(top.data(), low.data(), w, most, flip, work.data(), even.data(), odd.data());
                auto pick = [most](int a, int b) { return most ? std::max(a, b) : std::min(a, b); };
                auto square = [&](int x) {
                    const int right = std::min(x + 1, w - 1);
                    return pick(pick(top[static_cast<std::size_t>(x)], low[static_cast<std::size_t>(x)]),
                                pick(top[static_cast<std::size_t>(right)], low[static_cast<std::size_t>(right)]));
                };
                for (int x = 0; x < w; ++x) {
                    const std::int8_t got = (x % 2 ? odd : even)[static_cast<std::size_t>(x / 2)];
                    ASSERT_EQ(got, static_cast<std::int8_t>(square(x) ^ flip))
                        << "level " << SimdName(level) << " w " << w << " at " << x << (most ? " greatest" : " least");
                }
            }
            std::vector<std::int8_t> flipped(static_cast<std::size_t>(w) + 1, 0x5A);
            KernelsFor(level).flipBytes(top.data(), flipped.data(), w, 0x7F);
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(flipped[static_cast<std::size_t>(x)], static_cast<std::int8_t>(top[static_cast<std::size_t>(x)] ^ 0x7F))
                    << "level " << SimdName(level) << " w " << w << " at " << x;
            EXPECT_EQ(flipped[static_cast<std::size_t>(w)], 0x5A) << "written past the row";
        }
}

}  // namespace
