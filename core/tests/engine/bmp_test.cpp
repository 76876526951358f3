// BMP decoding: every supported kind against the pixels it holds, and rejection of
// files that are cut short or lie in a header field.
#include "bmp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bmp_builder.h"

namespace {

using engine::DecodeBmp;
using engine::Image;
using engine::MakePixel;
using engine::Pixel;
using engine_test::BmpSpec;
using engine_test::BuildBmp;

constexpr Pixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Three columns, two rows, every pixel different: orientation mistakes show.
const std::vector<std::vector<Pixel>> kScene = {{kRed, kGreen, kBlue}, {kWhite, kGrey, 0x123456}};

std::vector<std::vector<std::uint32_t>> AsIndexes() { return {{0, 1, 2}, {3, 4, 5}}; }
std::vector<Pixel> ScenePalette() { return {kRed, kGreen, kBlue, kWhite, kGrey, 0x123456}; }

BmpSpec Direct(int bits, int height) {
    BmpSpec s{.width = 3, .height = height, .bits = bits};
    for (const auto& row : kScene) s.rows.push_back(row);
    return s;
}

BmpSpec Indexed(int bits, int height, int headerSize = 40) {
    BmpSpec s{.headerSize = headerSize, .width = 3, .height = height, .bits = bits, .palette = ScenePalette()};
    s.palette.resize(std::size_t{1} << bits, 0);
    s.rows = AsIndexes();
    return s;
}

struct DecodeCase {
    std::string name;
    BmpSpec spec;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeKinds : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeKinds, GivesThePixelsStored) {
    std::optional<Image> image = DecodeBmp(BuildBmp(GetParam().spec));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->at(x, y), kScene[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << "pixel " << x << "," << y;
}

BmpSpec Bitfields(int headerSize) {
    // Channels stored in the order B, G, R from the top byte down, alpha in the low byte.
    BmpSpec s{.headerSize = headerSize, .width = 3, .height = 2, .bits = 32, .compression = 3};
    s.masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
    for (const auto& row : kScene) {
        std::vector<std::uint32_t> stored;
        for (Pixel p : row)
            stored.push_back((static_cast<std::uint32_t>(engine::Blue(p)) << 24) | (engine::Green(p) << 16) |
                             (engine::Red(p) << 8) | 0x7F);
        s.rows.push_back(stored);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Bmp, DecodeKinds,
                         testing::Values(DecodeCase{"bits24_bottom_up", Direct(24, 2)},
                                         DecodeCase{"bits24_top_down", Direct(24, -2)},
                                         DecodeCase{"bits32_bottom_up", Direct(32, 2)},
                                         DecodeCase{"bits32_top_down", Direct(32, -2)},
                                         DecodeCase{"bits32_bitfields_info", Bitfields(40)},
                                         DecodeCase{"bits32_bitfields_v5", Bitfields(124)},
                                         DecodeCase{"bits8", Indexed(8, 2)},
                                         DecodeCase{"bits8_top_down_v4", Indexed(8, -2, 108)},
                                         DecodeCase{"bits4", Indexed(4, 2)},
                                         DecodeCase{"bits8_core_header", Indexed(8, 2, 12)}),
                         [](const auto& info) { return info.param.name; });

TEST(Bmp, OneBitRowsUsePaletteAndPadding) {
    // 11 pixels wide: the row takes two bytes plus padding to four.
    BmpSpec s{.width = 11, .height = 2, .bits = 1, .palette = {kBlue, kWhite}};
    s.rows = {{1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    std::optional<Image> image = DecodeBmp(BuildBmp(s));
    ASSERT_TRUE(image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(image->at(x, y), s.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] ? kWhite : kBlue)
                << x << "," << y;
}

TEST(Bmp, WrittenCaptureReadsBackUnchanged) {
    Image image(5, 3);  // 15 bytes a row: padding is needed
    for (int i = 0; i < 15; ++i) image.pixels[static_cast<std::size_t>(i)] = MakePixel(i * 17, 255 - i, i * 3);
    std::optional<Image> back = DecodeBmp(engine::EncodeBmp24(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, image.pixels);
}

TEST(Bmp, EveryTruncationIsRejected) {
    for (const BmpSpec& spec : {Direct(24, 2), Indexed(8, 2), Indexed(4, -2), Bitfields(124)}) {
        std::vector<std::uint8_t> bytes = BuildBmp(spec);
        ASSERT_TRUE(DecodeBmp(bytes));
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(DecodeBmp(std::span(bytes.data(), n))) << "cut to " << n << " of " << bytes.size();
    }
}

struct LieCase {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> lie;
    friend void PrintTo(const LieCase& c, std::ostream* os) { *os << c.name; }
};

void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

class LyingHeaders : public testing::TestWithParam<LieCase> {};

TEST_P(LyingHeaders, AreRejected) {
    std::vector<std::uint8_t> bytes = BuildBmp(Indexed(8, 2));
    ASSERT_TRUE(DecodeBmp(bytes));
    GetParam().lie(bytes);
    EXPECT_FALSE(DecodeBmp(bytes));
}

// Offsets in an info-header file: 10 data offset, 14 header size, 18 width, 22 height,
// 26 planes, 28 bits, 30 compression, 46 colours used, 54 palette, then the rows.
INSTANTIATE_TEST_SUITE_P(
    Bmp, LyingHeaders,
    testing::Values(
        LieCase{"magic", [](auto& b) { b[0] = 'P'; }},
        LieCase{"data_offset_past_end", [](auto& b) { Set32(b, 10, static_cast<std::uint32_t>(b.size())); }},
        LieCase{"data_offset_huge", [](auto& b) { Set32(b, 10, 0xFFFFFFF0u); }},
        LieCase{"header_size_unknown", [](auto& b) { Set32(b, 14, 64); }},
        LieCase{"header_size_past_end", [](auto& b) { Set32(b, 14, 0x7FFFFFFFu); }},
        LieCase{"width_zero", [](auto& b) { Set32(b, 18, 0); }},
        LieCase{"width_negative", [](auto& b) { Set32(b, 18, 0xFFFFFFFDu); }},
        LieCase{"width_more_than_data", [](auto& b) { Set32(b, 18, 400); }},
        LieCase{"width_huge", [](auto& b) { Set32(b, 18, 0x7FFFFFFFu); }},
        LieCase{"height_zero", [](auto& b) { Set32(b, 22, 0); }},
        LieCase{"height_more_than_data", [](auto& b) { Set32(b, 22, 3); }},
        LieCase{"height_most_negative", [](auto& b) { Set32(b, 22, 0x80000000u); }},
        LieCase{"planes", [](auto& b) { b[26] = 2; }},
        LieCase{"bits_16", [](auto& b) { b[28] = 16; }},
        LieCase{"bits_7", [](auto& b) { b[28] = 7; }},
        LieCase{"compression_rle8", [](auto& b) { Set32(b, 30, 1); }},
        LieCase{"bitfields_on_8_bits", [](auto& b) { Set32(b, 30, 3); }},
        LieCase{"colours_used_beyond_depth", [](auto& b) { Set32(b, 46, 257); }},
        LieCase{"index_outside_used_colours", [](auto& b) { Set32(b, 46, 5); }}),
    [](const auto& info) { return info.param.name; });

TEST(Bmp, MasksThatAreNotWholeBytesAreRejected) {
    for (std::uint32_t bad : {0x00000000u, 0x0000FF0Fu, 0x000000F0u, 0x0001FF00u}) {
        BmpSpec s = Bitfields(124);
        s.masks[1] = bad;
        EXPECT_FALSE(DecodeBmp(BuildBmp(s))) << std::hex << bad;
    }
}

}  // namespace
